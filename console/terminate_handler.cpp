#include "console/terminate_handler.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>

namespace quorrinth {

void end_on_uncaught_exception() {
    const char* what = "no exception";
    if (const std::exception_ptr current = std::current_exception()) {
        what = "an unknown exception";
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {}
    }
    // One write (stderr is unbuffered), and nothing allocated: the
    // exception may be bad_alloc.
    constexpr std::string_view kLead = "quorrinth: an internal error ended the run: ";
    std::array<char, 512> line{};
    const std::string_view told(what, std::min(std::strlen(what), line.size() - kLead.size() - 1));
    char* end = std::copy(kLead.begin(), kLead.end(), line.data());
    end = std::copy(told.begin(), told.end(), end);
    *end++ = '\n';
    (void)std::fwrite(line.data(), 1, static_cast<std::size_t>(end - line.data()), stderr);
    std::abort();
}

}  // namespace quorrinth
