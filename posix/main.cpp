// quorrinth: generates one character at the terminal and prints its sheet.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "console/console.hpp"
#include "generator/driver.hpp"
#include "posix/spool_device.hpp"
#include "posix/system_clock.hpp"
#include "posix/terminal.hpp"

namespace {

// Standard output when it is not the terminal. A reader that does not
// keep up holds the run, but a signal still ends it: the wait for room is
// beside the signals, and each write is at most what a pipe with room
// takes without blocking.
class StandardOutput final : public quorrinth::Output {
public:
    explicit StandardOutput(quorrinth::Terminal& terminal) : terminal_(terminal) {}
    void write(std::string_view text) override {
        std::size_t done = 0;
        while (done < text.size()) {
            pollfd fds[2] = {{STDOUT_FILENO, POLLOUT, 0}, {quorrinth::Terminal::signal_fd(), POLLIN, 0}};
            const int r = poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
            if (r < 0 && errno != EINTR) {
                failed_ = true;
                return;
            }
            if (r < 0 || (fds[1].revents & POLLIN) != 0) {
                terminal_.answer_signals();  // throws when a signal ends the run
                continue;
            }
            const std::size_t most = std::min<std::size_t>(text.size() - done, PIPE_BUF);
            const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, most);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                return;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    bool failed() const { return failed_; }

private:
    quorrinth::Terminal& terminal_;
    bool failed_ = false;
};

// Standard input, output or error closed at start: /dev/null takes the
// place, so that no file the program opens lands there; for standard
// error the terminal, where there is one, so that a sheet that no file
// takes is not lost. Returns which of the three were closed.
std::array<bool, 3> fill_closed_descriptors() {
    std::array<bool, 3> closed{};
    for (int fd = 0; fd < 3; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            closed[static_cast<std::size_t>(fd)] = true;
            int stand_in = fd == 2 ? ::open("/dev/tty", O_WRONLY | O_NOCTTY) : -1;
            if (stand_in < 0) stand_in = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (stand_in >= 0 && stand_in != fd) {
                dup2(stand_in, fd);
                ::close(stand_in);
            }
        }
    }
    return closed;
}

int run() {
    using namespace quorrinth;
    const std::array<bool, 3> closed = fill_closed_descriptors();
    Terminal terminal;
    if (auto problem = terminal.refusal()) {
        (void)std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    StandardOutput out(terminal);
    Console console(terminal, terminal.has_display() ? &terminal : nullptr,
                    terminal.stdout_is_terminal() ? nullptr : &out);
    SystemClock clock([&terminal](long ns) { terminal.pause(ns); });
    // The wait for the spool hears of signals as the wait for a key does,
    // and paints the screen again after a resume or a resize; not while
    // another program writes on the terminal too, whose cursor a repaint
    // would move.
    SpoolDevice device({[] { return Terminal::signal_fd(); },
                        [&terminal] {
                            try {
                                if (terminal.stdout_to_program()) {
                                    terminal.handle_signals();
                                } else {
                                    terminal.answer_signals();
                                }
                            } catch (const RunEnd& end) {
                                return end.signal;
                            }
                            return 0;
                        }});
    Printer printer(device);
    Record record;
    Context context{record, console, clock, printer};

    int status = 0;
    int signal_number = 0;
    bool early = false;
    std::string message;
    terminal.start();
    try {
        generate(context);
        // A signal that came while the sheet printed ends the run now that
        // the sheet is safe.
        terminal.handle_signals();
    } catch (const RunEnd& end) {
        early = true;
        status = end.status;
        signal_number = end.signal;
        message = end.message;
    }
    console.present();
    const int late = terminal.restore(early);
    if (signal_number == 0) signal_number = late;
    if (!message.empty()) {
        (void)std::fputs(message.c_str(), stderr);
        if (message.back() != '\n') (void)std::fputc('\n', stderr);
    }
    // Without a screen, where the sheet went is told here.
    if (!terminal.has_display() && !device.outcome().report.empty())
        (void)std::fprintf(stderr, "%s\n", device.outcome().report.c_str());
    if (closed[1] || out.failed()) {
        (void)std::fprintf(stderr, "quorrinth: standard output %s\n",
                           closed[1] ? "was closed" : "could not be written");
        if (status == 0) status = 1;
    }
    if (signal_number != 0) {
        // The end the signal would have made, now that all is given back.
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal_number);
        (void)std::signal(signal_number, SIG_DFL);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        (void)std::raise(signal_number);
    }
    return status;
}

}  // namespace

int main() { return run(); }
