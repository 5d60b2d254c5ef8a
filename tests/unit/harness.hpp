// A whole platform in memory: scripted keys, the screen model, a
// settable clock and a byte sink for the printer.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "character/context.hpp"
#include "console/console.hpp"
#include "rules/steps.hpp"
#include "run/driver.hpp"
#include "sheet/layout.hpp"
#include "tests/doubles/byte_sink.hpp"
#include "tests/doubles/scripted_keys.hpp"
#include "tests/doubles/settable_clock.hpp"
#include "tests/doubles/string_output.hpp"
#include "tests/unit/run_end_print.hpp"

namespace quorrinth::test {

struct Harness {
    // `stdout_is_console` false sends standard output to `out` only.
    explicit Harness(std::string keys = {}, std::int64_t now = 1000, bool stdout_is_console = true)
        : keys(std::move(keys)),
          clock(now),
          console(this->keys, nullptr, stdout_is_console ? nullptr : &out),
          c{record, console, clock, sink} {}
    // The context refers to the harness's own members: never copied.
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    const Screen& screen() const { return console.screen(); }
    std::string row(int y) const { return screen().row_text(y); }
    // The text on row `y` from column `x`, `n` cells long.
    std::string text_at(int x, int y, std::size_t n) const { return row(y).substr(static_cast<std::size_t>(x - 1), n); }
    // Runs `step`, and reports how the run ended when it ended early.
    template <typename F>
    RunEnd run_until_end(F step) {
        try {
            step(c);
        } catch (const RunEnd& e) {
            return e;
        }
        ADD_FAILURE() << "the run did not end early";
        return RunEnd::finished();
    }

    ScriptedKeys keys;
    SettableClock clock;
    StringOutput out;
    Console console;
    ByteSink sink;
    Record record;
    Context c;
};

// The sheet of tests/golden/`name`, byte for byte.
inline std::string golden(const std::string& name) {
    std::ifstream in(std::string(QUORRINTH_SOURCE_DIR) + "/tests/golden/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The generator value sequence after seeding with `seed`.
inline std::vector<int> values_after(std::uint16_t seed, int n) {
    Random r;
    r.seed(seed);
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(r.next());
    return v;
}

// A seed whose first value, taken modulo `n`, is `want`.
inline std::uint16_t seed_giving(int n, int want, std::uint16_t from = 0) {
    for (unsigned s = from; s < 65536; ++s) {
        Random r;
        r.seed(static_cast<std::uint16_t>(s));
        if (r.next() % n == want) return static_cast<std::uint16_t>(s);
    }
    return 0;
}

// A seed whose first scores let a human be a Fighter (seed 1000 rolls
// 4 17 6 12 3 3 17: its strength is too low), and the keys of that whole
// run: the name, the scores kept, a human, the first world, the Fighter.
inline std::uint16_t fighter_seed() {
    for (unsigned s = 0; s < 65536; ++s) {
        const auto v = values_after(static_cast<std::uint16_t>(s), 7);
        if (v[0] % 16 + 3 >= 9 && v[4] % 16 + 3 >= 7) return static_cast<std::uint16_t>(s);
    }
    return 0;
}
inline constexpr const char* kFighterKeys = "Bob\ry712";

}  // namespace quorrinth::test
