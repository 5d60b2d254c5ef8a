// The calendar clock of a Windows machine.
#pragma once

#include <functional>

#include "console/clock.hpp"

namespace quorrinth {

// Reads the system time, to the tenth of a microsecond, for the seed and
// the wait alike.
class WindowsClock final : public Clock {
public:
    /// `sleep_ns` sleeps about that many nanoseconds; the console passes one
    /// that also answers Ctrl-C meanwhile.
    explicit WindowsClock(std::function<void(long)> sleep_ns = {});
    std::int64_t now() override;
    void sleep_past(std::int64_t second) override;

private:
    std::function<void(long)> sleep_ns_;
};

}  // namespace quorrinth
