// The printer library: plain text to the line printer, one byte at a
// time, with line ends (carriage return, line feed) and columns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/printer_device.hpp"

namespace quorrinth {

class Printer {
public:
    explicit Printer(PrinterDevice& device) : device_(device) {}

    // `Str` and then `LineFeeds` line ends (none for zero or less).
    void Print(const char* Str, std::int16_t LineFeeds);
    // One byte to the device, unless printing is silenced.
    void Print_Char(unsigned char PrntCh);
    // `Strng` at column `X` of the current line, reached with spaces (or
    // a carriage return first when the head is already past it), then
    // `LineFeeds` line ends. Below column 1: a carriage return and the
    // line ends only.
    void Print_At(std::int16_t X, std::int16_t LineFeeds, const char* Strng);

    // Non-zero silences all output.
    std::uint8_t AbortPrint = 0;
    // The column of the next byte on the current line, as Print_At counts.
    std::int16_t PrintAtX = 1;

private:
    PrinterDevice& device_;
};

// Fills `Buffer` with `RStr` repeated `Repts` times and a terminator, and
// returns it. Never writes more than `BufferSize` bytes: the copies that
// do not fit whole are left out.
char* Rpt(const char* RStr, char* Buffer, std::size_t BufferSize, std::int16_t Repts);

}  // namespace quorrinth
