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
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/terminate_handler.hpp"
#include "posix/file_maker.hpp"
#include "posix/pdf_device.hpp"
#include "posix/spool_device.hpp"
#include "posix/system_clock.hpp"
#include "posix/terminal.hpp"
#include "posix/usage.hpp"
#include "posix/write_all.hpp"
#include "run/command_line.hpp"
#include "run/run.hpp"
#include "sheet/file_device.hpp"

namespace {

// Standard output when it is not the terminal. A reader that does not
// keep up holds the run, but a signal still ends it: the wait for room is
// beside the signals, and each write after it is at most what a pipe with
// room takes without blocking.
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
                terminal_.end_if_interrupted_in_wait();  // throws when a signal ends the run
                continue;
            }
            const std::size_t most = std::min<std::size_t>(text.size() - done, PIPE_BUF);
            if (!quorrinth::write_all(STDOUT_FILENO, text.substr(0, done + most), done)) {
                failed_ = true;
                return;
            }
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

// The end the signal would have made, now that all is given back.
void end_by_signal(int signal_number) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    (void)std::signal(signal_number, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    (void)std::raise(signal_number);
}

// The terminal's parts of the run.
class TerminalRun final : public quorrinth::RunHost {
public:
    TerminalRun(quorrinth::Terminal& terminal, const StandardOutput& out, bool stdout_closed)
        : terminal_(terminal), out_(out), stdout_closed_(stdout_closed) {}
    void start() override { terminal_.start(); }
    // From here on the last screen, the terminal given back and the
    // closing lines that go to it are kept, to go in one write by finish();
    // a signal that came while a whole run's sheet printed ends it here.
    void start_ending(bool early) override {
        terminal_.start_keeping();
        if (!early) terminal_.end_if_interrupted();
    }
    void restore(quorrinth::RunEnd& end, bool early) override {
        const auto late = terminal_.restore(early);
        if (late && end.signal == 0) end.signal = late->signal;
    }
    // Where the sheet went, the queue and job or the file, stays in the
    // scrollback once the terminal is given back.
    bool reports_where_sheet_went() const override { return true; }
    const char* output_problem() const override {
        if (stdout_closed_) return "was closed";
        return out_.failed() ? "could not be written" : nullptr;
    }
    // The lines, then what is kept, then the signal that ended the run.
    void finish(const quorrinth::RunEnd& end, const std::vector<std::string>& lines) override {
        for (const std::string& line : lines) error_line(line);
        terminal_.flush();
        if (end.signal != 0) end_by_signal(end.signal);
    }

private:
    // A line on standard error, kept with the terminal's bytes when it goes
    // to the same terminal.
    void error_line(std::string line) {
        if (line.empty() || line.back() != '\n') line += '\n';
        if (terminal_.keeping() && terminal_.is_this_terminal(STDERR_FILENO)) {
            terminal_.keep_line(line);
            return;
        }
        terminal_.flush();  // the terminal first: another program may show this line on it
        (void)quorrinth::write_all(STDERR_FILENO, line);
    }

    quorrinth::Terminal& terminal_;
    const StandardOutput& out_;
    bool stdout_closed_;
};

int run(const quorrinth::Invocation& invocation) {
    using namespace quorrinth;
    const std::array<bool, 3> closed = fill_closed_descriptors();
    Terminal terminal;
    if (auto problem = terminal.refusal()) {
        (void)std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    StandardOutput out(terminal);
    Console console(terminal, terminal.has_display() ? &terminal : nullptr,
                    terminal.stdout_is_display() ? nullptr : &out);
    SystemClock clock([&terminal](long ns) { terminal.pause(ns); });
    // The wait for the spool hears of signals as the wait for a key does,
    // and paints the screen again after a resume or a resize; not while
    // another program writes on the terminal too, whose cursor a repaint
    // would move.
    SignalWatch signals{[] { return Terminal::signal_fd(); },
                        [&terminal] {
                            try {
                                if (terminal.stdout_to_program()) {
                                    terminal.end_if_interrupted();
                                } else {
                                    terminal.end_if_interrupted_in_wait();
                                }
                            } catch (const RunEnd& end) {
                                return end.signal;
                            }
                            return 0;
                        }};
    // The sheet goes to the printer named, or the spool's default, or
    // into the file named instead, as a PDF when its name says so; where
    // none takes it, into the folders that keep sheets.
    PosixFileMaker files;
    const SheetFolders folders = sheet_folders();
    // The spool's wait is shown under the printing notice, but not on a
    // terminal that another program writes on, whose cursor it would move.
    SpoolDevice spool(files, folders, invocation.printer, std::move(signals), SpoolDevice::kBoundMs,
                      SpoolDevice::kGraceMs, terminal.stdout_to_program() ? 0 : SpoolDevice::kTellWaitMs);
    FileDevice file(files, invocation.output, folders);
    PdfDevice pdf(files, invocation.output, folders);
    PrinterDevice* device = &spool;
    if (!invocation.output.empty()) device = names_pdf(invocation.output) ? static_cast<PrinterDevice*>(&pdf) : &file;
    Record record;
    Context context{record, console, clock, *device};
    TerminalRun host(terminal, out, closed[1]);
    return quorrinth::run(context, host);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_terminate(quorrinth::end_on_uncaught_exception);  // the run's own last words
    const quorrinth::Invocation invocation = quorrinth::read_command_line(argc, argv);
    if (invocation.action == quorrinth::Invocation::Action::Run) return run(invocation);
    // --help, --version and a wrong command line: answered without a
    // terminal, a file or a run.
    return quorrinth::answer_command_line(
        invocation, quorrinth::usage(), [](std::string_view text) { return quorrinth::write_all(STDOUT_FILENO, text); },
        [](std::string_view line) { (void)quorrinth::write_all(STDERR_FILENO, std::string(line) + "\n"); });
}
