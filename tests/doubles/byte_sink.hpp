// A printer device that keeps every sheet's bytes and the last title, and
// tells of the sheet what it is told to.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/printer_device.hpp"

namespace quorrinth {

class ByteSink final : public PrinterDevice {
public:
    PrintOutcome print(std::string_view title, std::string_view sheet) override {
        title_ = title;
        bytes_ += sheet;
        ++jobs_;
        if (waits_seconds > 0 && waits() != nullptr) waits()->waiting(waits_seconds);
        if (meanwhile) meanwhile();
        return outcome;
    }
    const std::string& bytes() const { return bytes_; }
    const std::string& title() const { return title_; }
    int jobs() const { return jobs_; }  // how many sheets it was given

    PrintOutcome outcome = PrintOutcome::printed();  // what print() says of the sheet
    // When above 0, print() says that the printer keeps the run waiting,
    // for this many seconds at most; then it calls `meanwhile`.
    int waits_seconds = 0;
    std::function<void()> meanwhile;

private:
    std::string bytes_;
    std::string title_;
    int jobs_ = 0;
};

}  // namespace quorrinth
