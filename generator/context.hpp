// What every step reaches: the record and the platform of the run.
#pragma once

#include "console/clock.hpp"
#include "console/console.hpp"
#include "generator/random.hpp"
#include "generator/record.hpp"
#include "printer/printer.hpp"

namespace quorrinth {

struct Context {
    Record& record;
    Console& console;
    Clock& clock;
    Printer& printer;
    Random random{};

    // Seeds the generator with the low 16 bits of the clock's seconds.
    void reseed() { random.seed(static_cast<std::uint16_t>(clock.now() & 0xFFFF)); }
    int draw(int n) { return random.draw(n); }
};

}  // namespace quorrinth
