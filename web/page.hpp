// What the page's script gives the program (web/page/*.js).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

/// Shows `count` words of changed cells on #screen, each cell as: its
/// index (row by row from 0), foreground, background, its part of a wide
/// character (0 none, 1 the left half, 2 the right half), the number of
/// code points, then the code points. The cursor goes to (x, y).
void quorrinth_paint(const std::int32_t* cells, int count, int x, int y);

/// Returns the next key from the page: a byte, kSpecialKey for a key without
/// a character code, or -1 when none is waiting.
int quorrinth_take_key();
/// Gives the page back to the browser until a key is waiting.
void quorrinth_wait_key();
/// Tells the page what the run waits for from now on: the kind of wait by
/// its name (a KeyWait's, as console/keys.hpp spells it) and the hint that
/// says which keys answer it; the menu's lines told before are forgotten.
void quorrinth_expect(const char* kind, const char* hint);
/// Offers one line of the menu the run waits at: its key, whether the menu
/// takes it (1) or not (0), its row (from 1) and what it names, for the
/// taps on the screen and the buttons below it that answer.
void quorrinth_offer(int key, int open, int row, const char* text);

/// Shows the sheet of the character `name` in #sheet, offers its bytes for
/// download as `file_name`, and keeps it in the browser's storage where
/// that takes it.
void quorrinth_show_sheet(const unsigned char* bytes, std::size_t length, const char* file_name, const char* name);

/// A run begins: the page's screen is blank, its keys are the run's, and a
/// key without a character code is queued as `special_key`.
void quorrinth_run_begins(int special_key);
/// The run is over, with a character made (`made` 1, of the class
/// `class_text`) or not (0): the page's keys are the browser's again, and
/// it offers a new run.
void quorrinth_run_over(int made, const char* class_text);

/// What the program gives the page's script: the file name of a sheet that
/// a link brought, from the name and the class on its own lines, written
/// with its zero byte into `file` when it fits in `size` bytes. Returns
/// its length, or 0 when the class is none of the program's.
int quorrinth_shared_sheet_file(const char* name, const char* class_text, char* file, int size);
}

namespace quorrinth {
constexpr int kSpecialKey = 256;
}
