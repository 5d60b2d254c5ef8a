// Stdout and stderr as a Windows program writes them: CR LF line ends in
// a file or a pipe, and on the console lines broken between words where
// the window would break them.
#pragma once

#include <string>
#include <string_view>

#include "console/display.hpp"
#include "windows/console_system.hpp"

namespace quorrinth {

/// Returns `text` with CR LF line ends, as Windows text files have them: a
/// line feed without a carriage return before it gets one (`after_cr`: the
/// text that came before ended in one).
std::string with_crlf(std::string_view text, bool after_cr = false);

// Stdout when it is not the console's screen.
class StandardOutput final : public Output {
public:
    explicit StandardOutput(ConsoleSystem& system) : system_(system) {}
    void write(std::string_view text) override;
    /// Whether a write did not all go.
    bool failed() const { return failed_; }

private:
    ConsoleSystem& system_;
    bool after_cr_ = false;  // the last byte written was a carriage return
    bool failed_ = false;
};

/// Writes `text` (UTF-8, lines parted by line feeds) and a line end to
/// stderr. On the console, written with the console's text call so that
/// every character shows as itself, a line wider than the window is broken
/// between words; elsewhere the bytes go with CR LF line ends.
void write_error_line(ConsoleSystem& system, std::string_view text);

}  // namespace quorrinth
