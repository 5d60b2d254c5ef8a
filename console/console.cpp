#include "console/console.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace quorrinth {

namespace {

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool is_space(const Key& k) {
    return k.kind == Key::Kind::Char && (k.code == ' ' || k.code == '\t' || k.code == '\r' || k.code == '\n');
}

bool is_backspace(const Key& k) { return k.kind == Key::Kind::Char && (k.code == 127 || k.code == 8); }

// The length of the last character of a word: a whole UTF-8 sequence, or
// one byte where the tail is not one.
std::size_t last_char_length(const char* word, std::size_t len) {
    for (std::size_t n = 1; n <= 4 && n <= len; ++n) {
        const auto lead = static_cast<unsigned char>(word[len - n]);
        if ((lead & 0xC0) != 0x80) {
            const std::size_t want = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                                            : (lead & 0xF8) == 0xF0 ? 4 : 0;
            return want == n ? n : 1;
        }
    }
    return 1;
}

std::size_t utf8_length_of_lead(unsigned char b) {
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

RunEnd input_ended() { return RunEnd{1, "quorrinth: the input ended before the character was finished", 0}; }

Console::Console(KeySource& keys, Display* display, Output* output)
    : keys_(keys), display_(display), output_(output) {}

void Console::textmode(int) { screen_.normvideo(); }

void Console::cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    screen_.write(text);
}

void Console::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    if (output_ != nullptr) {
        output_->write(text);
    } else {
        screen_.write_plain(text);
    }
}

void Console::present() {
    if (display_ != nullptr && screen_.version() != presented_version_) {
        display_->present(screen_);
        presented_version_ = screen_.version();
    }
}

Key Console::peek_key() {
    if (!have_peeked_) {
        present();  // the screen is shown before every wait for a key
        keys_.next(peeked_, true);
        have_peeked_ = true;
    }
    return peeked_;
}

Key Console::read_key() {
    const Key k = peek_key();
    have_peeked_ = false;
    if (k.kind == Key::Kind::End) throw input_ended();
    return k;
}

int Console::getch() {
    const Key k = read_key();
    return k.kind == Key::Kind::Char ? k.code : 0;
}

bool Console::kbhit() {
    if (have_peeked_) return peeked_.kind != Key::Kind::End;
    Key k;
    if (!keys_.next(k, false)) return false;
    peeked_ = k;
    have_peeked_ = true;
    return k.kind != Key::Kind::End;
}

void Console::wait_key() {
    if (peek_key().kind == Key::Kind::End) throw input_ended();
}

void Console::cscanf(char* storage, std::size_t size) {
    std::size_t len = 0;
    std::size_t dropping = 0;  // bytes of a character that did not fit
    storage[0] = '\0';
    for (;;) {
        const Key k = read_key();
        if (is_space(k)) {
            screen_.write(k.code == '\n' ? "\r" : k.code == '\t' ? " " : std::string(1, static_cast<char>(k.code)));
            if (len > 0) break;  // the ending key, used up
            continue;
        }
        if (k.kind != Key::Kind::Char) continue;
        if (is_backspace(k)) {
            if (len > 0) {
                len -= last_char_length(storage, len);
                storage[len] = '\0';
                screen_.erase_back();
            }
            dropping = 0;
            continue;
        }
        if (k.code < 0x20) continue;  // control bytes never enter the word
        const bool continuation = (k.code & 0xC0) == 0x80;
        if (continuation && dropping > 0) {
            --dropping;
            continue;
        }
        dropping = 0;
        const std::size_t need = continuation ? 1 : utf8_length_of_lead(k.code);
        if (len + need > size - 1) {
            dropping = need - 1;  // the whole character is left out
            continue;
        }
        storage[len++] = static_cast<char>(k.code);
        storage[len] = '\0';
        screen_.write(std::string_view(reinterpret_cast<const char*>(&k.code), 1));
    }
}

}  // namespace quorrinth
