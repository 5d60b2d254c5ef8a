// Where a host shows the screen, and where stdout goes.
#pragma once

#include <string_view>

#include "console/screen.hpp"

namespace quorrinth {

class Display {
public:
    virtual ~Display() = default;
    /// Shows `screen` as it is now; called before every key wait.
    virtual void present(const Screen& screen) = 0;
};

// Stdout when it is not the console.
class Output {
public:
    virtual ~Output() = default;
    /// Writes `text`; may throw RunEnd when a signal ends the run meanwhile.
    virtual void write(std::string_view text) = 0;
};

}  // namespace quorrinth
