// What every step gets: the record and the run's platform.
#pragma once

#include <optional>

#include "character/random.hpp"
#include "character/record.hpp"
#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/printer_device.hpp"

namespace quorrinth {

struct Context {
    Record& record;
    Console& console;
    Clock& clock;
    PrinterDevice& printer;  // the sheet goes here, through the printer library
    Random random{};
    std::int64_t seeded_second = 0;               // the clock's second at the last reseed
    std::optional<PrintOutcome> print_outcome{};  // where the sheet went, once it is printed

    /// Seeds the generator with the low 16 bits of the clock's seconds.
    void reseed() {
        seeded_second = clock.now();
        random.seed(static_cast<std::uint16_t>(seeded_second & 0xFFFF));
    }
    int draw(int n) { return random.draw(n); }
    /// Presents the screen, then sleeps until the clock has moved past the
    /// second of the last reseed.
    void wait_for_next_second() {
        console.present();
        clock.sleep_past(seeded_second);
    }
};

}  // namespace quorrinth
