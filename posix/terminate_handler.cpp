// What ends the program when an exception has nowhere to go: one line on
// standard error, then abort(), whose signal gives the terminal back.
//
// It takes the place of the C++ runtime's own handler, which names the
// exception's type through the runtime's demangler: that alone was a
// third of the program, and every page of it is mapped at start. Being
// defined here, in an object of the program itself, the runtime's
// handler is never linked in.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>

namespace __gnu_cxx {

// Declared by <exception>.
void __verbose_terminate_handler() {
    const char* what = "no exception";
    if (const std::exception_ptr current = std::current_exception()) {
        what = "an unknown exception";
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {}
    }
    // One write, and nothing allocated: the exception may be bad_alloc.
    constexpr std::string_view kLead = "quorrinth: an internal error ended the run: ";
    std::array<char, 512> line{};
    const std::string_view told(what, std::min(std::strlen(what), line.size() - kLead.size() - 1));
    char* end = std::copy(kLead.begin(), kLead.end(), line.data());
    end = std::copy(told.begin(), told.end(), end);
    *end++ = '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(),
                                                     static_cast<std::size_t>(end - line.data()));
    std::abort();
}

}  // namespace __gnu_cxx
