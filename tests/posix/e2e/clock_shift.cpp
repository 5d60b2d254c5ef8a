// A preloaded stand-in for the real clock that keeps its pace but starts
// where a test wants: the first reading of the calendar clock is exactly
// QUORRINTH_CLOCK_START seconds, and every later one moves on with real
// time from there. Unlike a frozen clock, sleeps really end in a new
// second, and the fraction of the second is the one a host truly sees.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr long long kNsPerSecond = 1'000'000'000LL;
bool g_started = false;
long long g_shift_ns = 0;

int real_clock(clockid_t id, timespec* ts) { return static_cast<int>(syscall(SYS_clock_gettime, id, ts)); }

}  // namespace

extern "C" int clock_gettime(clockid_t id, timespec* ts) {
    const int r = real_clock(id, ts);
    if (r != 0 || id != CLOCK_REALTIME) return r;
    const long long real_ns = static_cast<long long>(ts->tv_sec) * kNsPerSecond + ts->tv_nsec;
    if (!g_started) {
        const char* start = std::getenv("QUORRINTH_CLOCK_START");
        g_shift_ns = start != nullptr ? std::atoll(start) * kNsPerSecond - real_ns : 0;
        g_started = true;
    }
    const long long shown = real_ns + g_shift_ns;
    ts->tv_sec = static_cast<time_t>(shown / kNsPerSecond);
    ts->tv_nsec = static_cast<long>(shown % kNsPerSecond);
    return 0;
}

// time() reads the coarse clock that moves on at the timer tick, a few
// milliseconds after the true second, shifted alike.
extern "C" time_t time(time_t* out) {
    timespec fine{};
    clock_gettime(CLOCK_REALTIME, &fine);  // the shift is fixed by the first reading
    timespec ts{};
    real_clock(CLOCK_REALTIME_COARSE, &ts);
    ts.tv_sec = static_cast<time_t>((static_cast<long long>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec + g_shift_ns) /
                                    kNsPerSecond);
    if (out != nullptr) *out = ts.tv_sec;
    return ts.tv_sec;
}
