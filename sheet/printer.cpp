#include "sheet/printer.hpp"

#include <cstring>
#include <utility>

namespace quorrinth {

namespace {
constexpr std::size_t kSpaceBuffer = 256;  // a run of at most 255 spaces
}

void Printer::print_byte(unsigned char byte) {
    if (silenced) return;
    sheet_ += static_cast<char>(byte);
}

PrintOutcome Printer::finish(std::string_view title) {
    const std::string sheet = std::move(sheet_);
    sheet_.clear();
    return device_.print(title, sheet);
}

void Printer::print(const char* text, std::int16_t line_ends) {
    if (silenced) return;
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length; ++i) print_byte(static_cast<unsigned char>(text[i]));
    for (int i = 0; i < line_ends; ++i) {
        print_byte(13);
        print_byte(10);
    }
}

void Printer::print_at(std::int16_t column, std::int16_t line_ends, const char* text) {
    static const char kCarriageReturn[] = "\r";
    if (column < 1) {
        print(kCarriageReturn, 0);
        next_column = 1;
        print("", line_ends);
        return;
    }
    if (column < next_column) {
        print(kCarriageReturn, 0);
        next_column = 1;
    }
    // The run of spaces goes out in pieces that fit the buffer, so any
    // column is reached.
    char spaces[kSpaceBuffer];
    int left = column - next_column;
    while (left > 0) {
        const int piece = left < static_cast<int>(kSpaceBuffer) - 1 ? left : static_cast<int>(kSpaceBuffer) - 1;
        print(repeat(" ", spaces, sizeof spaces, static_cast<std::int16_t>(piece)), 0);
        left -= piece;
    }
    next_column = static_cast<std::int16_t>(column + static_cast<int>(std::strlen(text)));
    if (line_ends >= 1) next_column = 1;
    print(text, line_ends);
}

char* repeat(const char* text, char* buffer, std::size_t buffer_size, std::int16_t count) {
    if (buffer_size == 0) return buffer;
    const std::size_t length = std::strlen(text);
    std::size_t used = 0;
    for (int i = 0; i < count && length > 0 && used + length < buffer_size; ++i) {
        std::memcpy(buffer + used, text, length);
        used += length;
    }
    buffer[used] = '\0';
    return buffer;
}

}  // namespace quorrinth
