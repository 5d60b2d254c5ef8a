#include "printer/printer.hpp"

#include <cstring>

namespace quorrinth {

namespace {
constexpr std::size_t kSpaceBuffer = 256;  // a run of at most 255 spaces
}

void Printer::Print_Char(unsigned char PrntCh) {
    if (AbortPrint != 0) return;
    device_.put(PrntCh);
}

void Printer::Print(const char* Str, std::int16_t LineFeeds) {
    if (AbortPrint != 0) return;
    const std::size_t StrLen = std::strlen(Str);
    for (std::size_t i = 0; i < StrLen; ++i) Print_Char(static_cast<unsigned char>(Str[i]));
    for (int i = 0; i < LineFeeds; ++i) {
        Print_Char(13);
        Print_Char(10);
    }
}

void Printer::Print_At(std::int16_t X, std::int16_t LineFeeds, const char* Strng) {
    static const char ReturnStr[] = "\r";
    if (X < 1) {
        Print(ReturnStr, 0);
        PrintAtX = 1;
        Print("", LineFeeds);
        return;
    }
    if (X < PrintAtX) {
        Print(ReturnStr, 0);
        PrintAtX = 1;
    }
    // The run of spaces goes out in pieces that fit the buffer, so any
    // column is reached.
    char TStr0[kSpaceBuffer];
    int spaces = X - PrintAtX;
    while (spaces > 0) {
        const int piece = spaces < static_cast<int>(kSpaceBuffer) - 1 ? spaces : static_cast<int>(kSpaceBuffer) - 1;
        Print(Rpt(" ", TStr0, sizeof TStr0, static_cast<std::int16_t>(piece)), 0);
        spaces -= piece;
    }
    PrintAtX = static_cast<std::int16_t>(X + static_cast<int>(std::strlen(Strng)));
    if (LineFeeds >= 1) PrintAtX = 1;
    Print(Strng, LineFeeds);
}

char* Rpt(const char* RStr, char* Buffer, std::size_t BufferSize, std::int16_t Repts) {
    if (BufferSize == 0) return Buffer;
    const std::size_t len = std::strlen(RStr);
    std::size_t used = 0;
    for (int i = 0; i < Repts && len > 0 && used + len < BufferSize; ++i) {
        std::memcpy(Buffer + used, RStr, len);
        used += len;
    }
    Buffer[used] = '\0';
    return Buffer;
}

}  // namespace quorrinth
