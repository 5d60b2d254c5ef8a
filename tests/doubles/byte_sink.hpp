// A printer device that keeps every byte of the sheet and its title, and
// tells of the sheet what it is told to.
#pragma once

#include <string>
#include <string_view>

#include "console/printer_device.hpp"

namespace quorrinth {

class ByteSink final : public PrinterDevice {
public:
    void begin(std::string_view title) override { title_ = title; }
    void put(unsigned char byte) override { bytes_ += static_cast<char>(byte); }
    PrintOutcome finish() override { return outcome; }
    const std::string& bytes() const { return bytes_; }
    const std::string& title() const { return title_; }

    PrintOutcome outcome;  // what finish() says of the sheet

private:
    std::string bytes_;
    std::string title_;
};

}  // namespace quorrinth
