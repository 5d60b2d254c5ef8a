// Where the screen is shown, and where standard output goes.
#pragma once

#include <string_view>

#include "console/screen.hpp"

namespace quorrinth {

class Display {
public:
    virtual ~Display() = default;
    // Shows the screen as it is now; called before every wait for a key.
    virtual void present(const Screen& screen) = 0;
};

// Standard output when it is not the console.
class Output {
public:
    virtual ~Output() = default;
    virtual void write(std::string_view text) = 0;
};

}  // namespace quorrinth
