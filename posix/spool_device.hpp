// The printer on a Unix machine: each sheet is one raw job to the print
// spool's default destination through `lp`, byte by byte down a pipe.
// When there is no `lp` or the job fails, the same bytes go to a new
// file in the current directory named after the character.
#pragma once

#include <sys/types.h>

#include <string>

#include "console/printer_device.hpp"

namespace quorrinth {

class SpoolDevice final : public PrinterDevice {
public:
    SpoolDevice() = default;
    ~SpoolDevice() override;
    SpoolDevice(const SpoolDevice&) = delete;
    SpoolDevice& operator=(const SpoolDevice&) = delete;

    void begin(std::string_view title) override;
    void put(unsigned char byte) override;
    PrintOutcome finish() override;

private:
    void stop_job();

    std::string title_;
    std::string bytes_;  // the whole sheet, for the file when the job fails
    pid_t lp_ = -1;
    int to_lp_ = -1;
    int from_lp_ = -1;   // lp's standard output and error
    bool failed_ = false;
    std::string reason_;
};

}  // namespace quorrinth
