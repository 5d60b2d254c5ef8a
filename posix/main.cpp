// quorrinth: generates one character at the terminal and prints its sheet.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.hpp"
#include "console/terminate_handler.hpp"
#include "posix/exit_status.hpp"
#include "posix/file_maker.hpp"
#include "posix/pdf_device.hpp"
#include "posix/spool_device.hpp"
#include "posix/standard_output.hpp"
#include "posix/system_clock.hpp"
#include "posix/terminal.hpp"
#include "posix/terminal_run.hpp"
#include "posix/terminal_system.hpp"
#include "posix/usage.hpp"
#include "posix/write_all.hpp"
#include "run/command_line.hpp"
#include "run/run.hpp"
#include "sheet/file_device.hpp"

namespace {

// Fills a stdin, stdout or stderr that was closed at start with /dev/null,
// so that no file the program opens lands there; stderr with the terminal
// where there is one, so that a sheet that no file takes is not lost.
// Returns which of the three were closed.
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

quorrinth::RunEnd run(const quorrinth::Invocation& invocation) {
    using namespace quorrinth;
    const std::array<bool, 3> closed = fill_closed_descriptors();
    RealTerminalSystem system;
    Terminal terminal(system);
    if (auto problem = terminal.refusal()) {
        (void)std::fprintf(stderr, "%s\n", problem->c_str());
        return RunEnd::failure();
    }
    StandardOutput out(terminal, system);
    Console console(terminal, terminal.has_display() ? &terminal : nullptr,
                    terminal.stdout_is_display() ? nullptr : &out);
    SystemClock clock([&terminal](long ns) { terminal.pause(ns); });
    // The spool's wait answers signals as the key wait does, and paints the
    // screen again after a resize or a resume (not while another program
    // writes on the terminal too).
    SignalWatch signals{[] { return Terminal::signal_fd(); },
                        [&terminal] {
                            try {
                                terminal.end_if_interrupted_in_background_wait();
                            } catch (const RunEnd& end) {
                                return end.signal();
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
    TerminalRun host(terminal, system, out, closed[1]);
    return quorrinth::run(context, host);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_terminate(quorrinth::end_on_uncaught_exception);  // the run's own last words
    const quorrinth::Invocation invocation = quorrinth::read_command_line(argc, argv);
    if (invocation.action == quorrinth::Invocation::Action::Run) return quorrinth::exit_status(run(invocation));
    // --help, --version and a wrong command line: answered without a
    // terminal, a file or a run.
    return quorrinth::exit_status(quorrinth::answer_command_line(
        invocation, quorrinth::usage(), [](std::string_view text) { return quorrinth::write_all(STDOUT_FILENO, text); },
        [](std::string_view line) { (void)quorrinth::write_all(STDERR_FILENO, std::string(line) + "\n"); }));
}
