#include "web/page_clock.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

namespace quorrinth {

namespace {

TimeOfDay read_page_clock() {
    const double ms = std::floor(emscripten_date_now());
    const double seconds = std::floor(ms / 1000);
    return {static_cast<std::int64_t>(seconds), static_cast<long>(ms - seconds * 1000) * 1'000'000L};
}

void sleep_ns(long ns) {
    // The runtime's sleep counts whole milliseconds; never less than one.
    const long ms = (ns + 999'999) / 1'000'000;
    emscripten_sleep(static_cast<unsigned>(ms > 0 ? ms : 1));
}

}  // namespace

std::int64_t PageClock::now() { return read_page_clock().seconds; }

void PageClock::sleep_past(std::int64_t second) { sleep_past_second(second, read_page_clock, sleep_ns); }

}  // namespace quorrinth
