#include "console/console.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "console/utf8.hpp"
#include "console/width.hpp"

namespace quorrinth {

namespace {

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    (void)std::vsnprintf(out.data(), out.size(), format, args);  // the length is known
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool is_space(const Key& k) {
    return k.kind == Key::Kind::Char && (k.code == ' ' || k.code == '\t' || k.code == '\r' || k.code == '\n');
}

bool is_backspace(const Key& k) { return k.kind == Key::Kind::Char && (k.code == 127 || k.code == 8); }

}  // namespace

RunEnd input_ended() { return RunEnd::failure("quorrinth: the input ended before the character was finished"); }

Console::Console(KeySource& keys, Display* display, Output* output) : keys_(keys), display_(display), output_(output) {}

void Console::textmode() { screen_.normvideo(); }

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
        present();  // the screen before this text, wherever stdout shows it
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

void Console::clrscr() {
    present();  // shows what was written before it is cleared
    screen_.clrscr();
}

Key Console::peek_key() {
    if (!have_peeked_) {
        if (!keys_.next(peeked_, false)) {
            present();  // the screen is shown before every wait for a key
            keys_.next(peeked_, true);
        }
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

void Console::wait_key() {
    keys_.expect(KeyWait::any_key);
    if (peek_key().kind == Key::Kind::End) throw input_ended();
}

void Console::cscanf(char* storage, std::size_t size) {
    // A character of the word: where its bytes start and where the cursor
    // stood before its echo, so that Backspace erases it whole, marks and all.
    struct Kept {
        std::size_t start;
        int x, y;
    };
    keys_.expect(KeyWait::word);
    std::vector<Kept> kept;
    std::size_t len = 0;
    std::size_t awaited = 0;  // continuation bytes still to come
    Kept partial{};           // the character being assembled
    bool full = false;        // a character did not fit: the rest of the word is dropped
    bool join_next = false;   // a joiner ties the next character to the last one
    storage[0] = '\0';

    const auto finish_char = [&](char32_t ch) {
        const bool joins = join_next || cell_width(ch) == 0;
        join_next = ch == kZeroWidthJoiner;
        if (!joins || kept.empty()) kept.push_back(partial);
    };
    for (;;) {
        const Key k = read_key();
        if (is_space(k)) {
            // Whitespace before the word is skipped unechoed, so the word
            // starts right after the prompt whatever key came first; the
            // key that ends it is echoed and consumed.
            if (len == 0) continue;
            screen_.write(k.code == '\n' ? "\r" : k.code == '\t' ? " " : std::string(1, static_cast<char>(k.code)));
            break;
        }
        if (k.kind != Key::Kind::Char) continue;
        if (is_backspace(k)) {
            if (awaited > 0) {  // an unfinished character: drop it
                len = partial.start;
                awaited = 0;
                screen_.erase_to(partial.x, partial.y);
            } else if (!kept.empty()) {
                len = kept.back().start;
                screen_.erase_to(kept.back().x, kept.back().y);
                kept.pop_back();
            }
            storage[len] = '\0';
            full = false;
            join_next = false;
            continue;
        }
        if (k.code < 0x20 || full) continue;  // control bytes never enter the word
        const bool continuation = is_utf8_continuation(k.code);
        if (awaited > 0 && !continuation) {
            kept.push_back(partial);  // an unfinished sequence counts as one character (U+FFFD)
            awaited = 0;
            join_next = false;
        }
        if (awaited == 0) {
            const std::size_t need = continuation ? 1 : utf8_length_of_lead(k.code);
            if (len + need > size - 1) {
                full = true;  // drop this character and the rest of the word
                continue;
            }
            partial = Kept{len, screen_.x(), screen_.y()};
            awaited = need;
        }
        storage[len++] = static_cast<char>(k.code);
        storage[len] = '\0';
        screen_.write(std::string_view(reinterpret_cast<const char*>(&k.code), 1));
        if (--awaited == 0) {
            std::size_t n = 0;
            finish_char(decode_utf8(std::string_view(storage + partial.start, len - partial.start), n));
        }
    }
}

}  // namespace quorrinth
