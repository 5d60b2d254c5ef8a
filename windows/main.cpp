// quorrinth: generates one character at the Windows console and prints
// its sheet.
#include <windows.h>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/terminate_handler.hpp"
#include "run/command_line.hpp"
#include "run/run.hpp"
#include "sheet/file_device.hpp"
#include "windows/console_host.hpp"
#include "windows/console_run.hpp"
#include "windows/console_system.hpp"
#include "windows/exit_status.hpp"
#include "windows/file_maker.hpp"
#include "windows/print_device.hpp"
#include "windows/standard_streams.hpp"
#include "windows/system_clock.hpp"
#include "windows/system_spooler.hpp"
#include "windows/usage.hpp"
#include "windows/wide_text.hpp"

namespace {

// A folder's path without the separator that may end it (C:\ is C:).
std::wstring without_last_separator(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

// Returns the program as the user started it (argv[0]), for the hint of a
// refused command line: a name alone (found on the PATH, or in the folder
// cmd looks in first) as typed; a path into the current folder as .\ and
// the file's name, which cmd and PowerShell both take; any other path as
// given, in quotes when it holds a space.
std::string started_as(const char* argv0) {
    std::wstring program(32768, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    std::string given = argv0 != nullptr ? argv0 : "";
    if (given.empty()) given = quorrinth::narrow(program);
    if (given.empty()) return "quorrinth";
    if (given.find_first_of("\\/") == std::string::npos) return given;
    const std::size_t file = program.find_last_of(L"\\/");
    std::wstring here(32768, L'\0');
    here.resize(GetCurrentDirectoryW(static_cast<DWORD>(here.size()), here.data()));
    if (file != std::wstring::npos && !here.empty() &&
        CompareStringOrdinal(without_last_separator(program.substr(0, file)).c_str(), -1,
                             without_last_separator(here).c_str(), -1, TRUE) == CSTR_EQUAL) {
        return ".\\" + quorrinth::narrow(program.substr(file + 1));
    }
    return given.find(' ') != std::string::npos ? "\"" + given + "\"" : given;
}

quorrinth::RunEnd run(quorrinth::ConsoleSystem& system, const quorrinth::Invocation& invocation) {
    using namespace quorrinth;
    WindowsConsole host(system);
    if (auto problem = host.refusal()) {
        write_error_line(system, *problem);
        keep_window_open(system, host, RunEnd::failure());
        return RunEnd::failure();
    }
    StandardOutput out(system);
    Console console(host, host.has_display() ? &host : nullptr, host.stdout_is_display() ? nullptr : &out);
    WindowsClock clock([&host](long ns) { host.pause(ns); });
    // The sheet goes to the printer named, or the default one, or into
    // the file named instead; where neither takes it, into the folders
    // that keep sheets.
    SystemSpooler spooler;
    WindowsFileMaker files;
    const SheetFolders folders = sheet_folders();
    WindowsPrinterDevice printer(spooler, files, folders, invocation.printer);
    FileDevice file(files, invocation.output, folders);
    PrinterDevice& device = invocation.output.empty() ? static_cast<PrinterDevice&>(printer) : file;
    Record record;
    Context context{record, console, clock, device};
    ConsoleRun run_host(system, host, out);
    return quorrinth::run(context, run_host);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_terminate(quorrinth::end_on_uncaught_exception);  // the run's own last words
    quorrinth::Invocation invocation = quorrinth::read_command_line(argc, argv, true,
                                                                    started_as(argc > 0 ? argv[0] : nullptr));
    // Windows makes a PDF with a printer of its own, not with --output.
    if (invocation.action == quorrinth::Invocation::Action::Run && quorrinth::names_pdf(invocation.output)) {
        invocation.action = quorrinth::Invocation::Action::Refuse;
        invocation.message =
            "quorrinth: --output cannot write a PDF on Windows; print with -P \"Microsoft Print to PDF\" instead";
    }
    quorrinth::RealConsoleSystem system;
    if (invocation.action == quorrinth::Invocation::Action::Run) return quorrinth::exit_status(run(system, invocation));
    // --help, --version and a wrong command line: answered without the
    // console's screen, a file or a run.
    quorrinth::StandardOutput out(system);
    return quorrinth::exit_status(quorrinth::answer_command_line(
        invocation, quorrinth::usage(),
        [&out](std::string_view text) {
            out.write(text);
            return !out.failed();
        },
        [&system](std::string_view line) { quorrinth::write_error_line(system, line); }));
}
