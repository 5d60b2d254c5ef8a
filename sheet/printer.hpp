// The printer library: plain text for the line printer, one byte at a
// time, with line ends (carriage return, line feed) and columns. The
// bytes make one sheet, which finish() hands to the printer device whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/printer_device.hpp"

namespace quorrinth {

class Printer {
public:
    explicit Printer(PrinterDevice& device) : device_(device) {}

    /// Prints `text`, then `line_ends` line ends (none for zero or less).
    void print(const char* text, std::int16_t line_ends);
    /// Adds one byte to the sheet, unless printing is silenced.
    void print_byte(unsigned char byte);
    /// Prints `text` at `column` of the current line, reached with spaces
    /// (after a carriage return when the head is already past it), then
    /// `line_ends` line ends. Below column 1: a carriage return and the
    /// line ends only.
    void print_at(std::int16_t column, std::int16_t line_ends, const char* text);
    /// Hands the sheet to the device in one go, as one job titled `title`,
    /// and returns what became of it; what is printed next is a new sheet.
    PrintOutcome finish(std::string_view title);

    // While set, nothing is sent; print_at still counts its columns.
    bool silenced = false;
    // The column of the next byte on the current line, as print_at counts.
    std::int16_t next_column = 1;

private:
    PrinterDevice& device_;
    std::string sheet_;  // the bytes sent so far
};

/// Fills `buffer` with `text` repeated `count` times and a terminator, and
/// returns it. Never writes more than `buffer_size` bytes: the copies that
/// do not fit whole are left out.
char* repeat(const char* text, char* buffer, std::size_t buffer_size, std::int16_t count);

}  // namespace quorrinth
