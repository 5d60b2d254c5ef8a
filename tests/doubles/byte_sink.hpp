// A printer device that keeps every sheet's bytes and the last title, and
// tells of the sheet what it is told to.
#pragma once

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
        return outcome;
    }
    const std::string& bytes() const { return bytes_; }
    const std::string& title() const { return title_; }
    int jobs() const { return jobs_; }  // how many sheets it was given

    PrintOutcome outcome;  // what print() says of the sheet

private:
    std::string bytes_;
    std::string title_;
    int jobs_ = 0;
};

}  // namespace quorrinth
