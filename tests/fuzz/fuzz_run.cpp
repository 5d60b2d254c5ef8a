// One whole run, title screen to sheet, from arbitrary keys and an
// arbitrary clock: the in-memory screen, a byte sink for the printer.
//
// Input: 4 bytes of start time, 1 byte of clock behaviour (bits 0-1: the
// seconds each reading of the clock moves on; bit 2: standard output is
// not the console), then the keys, each byte one key as a terminal would
// send it. A run ends when the keys run out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "character/context.hpp"
#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/printer_device.hpp"
#include "run/driver.hpp"
#include "tests/doubles/byte_sink.hpp"
#include "tests/doubles/scripted_keys.hpp"
#include "tests/doubles/string_output.hpp"

namespace {

class FuzzClock final : public quorrinth::Clock {
public:
    FuzzClock(std::int64_t start, int step) : now_(start), step_(step) {}
    std::int64_t now() override {
        const std::int64_t t = now_;
        now_ += step_;
        return t;
    }
    void sleep_past(std::int64_t second) override {
        if (now_ <= second) now_ = second + 1;
    }

private:
    std::int64_t now_;
    int step_;
};

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorrinth;
    if (size < 5) return 0;
    std::uint32_t start = 0;
    std::memcpy(&start, data, 4);
    const int step = data[4] & 3;
    const bool redirected = (data[4] & 4) != 0;

    ScriptedKeys keys(std::string(reinterpret_cast<const char*>(data + 5), size - 5));
    StringOutput out;
    Console console(keys, nullptr, redirected ? &out : nullptr);
    FuzzClock clock(start, step);
    ByteSink sink;
    Record record;
    Context c{record, console, clock, sink};
    bool finished = false;
    try {
        generate(c);
        finished = true;
    } catch (const RunEnd& end) {
        check(end.way() == RunEnd::Way::failed && end.signal() == 0);
    }
    check(record.name[sizeof record.name - 1] == '\0');
    check(console.screen().x() >= 1 && console.screen().x() <= Screen::kCols);
    check(console.screen().y() >= 1 && console.screen().y() <= Screen::kRows);
    if (finished) {
        const std::string& s = sink.bytes();
        const std::string bottom = std::string(69, '-') + "\r\n";
        check(s.size() > bottom.size() && s.compare(s.size() - bottom.size(), bottom.size(), bottom) == 0);
        check(record.class_code >= kCleric && record.class_code <= kPalladin);
        check(record.world == kGreyhawk || record.world == kForgottenRealms);
        check(record.gold >= 6 && record.gold <= 200 && record.armor_class >= -2 && record.armor_class <= 14);
        check(std::strlen(record.name) >= 1);
    }
    return 0;
}
