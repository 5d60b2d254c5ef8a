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
#include "windows/exit_status.hpp"
#include "windows/file_maker.hpp"
#include "windows/print_device.hpp"
#include "windows/system_clock.hpp"
#include "windows/system_spooler.hpp"
#include "windows/usage.hpp"
#include "windows/wide_text.hpp"
#include "windows/write_all.hpp"

namespace {

// Standard output when it is not the console: the same bytes as on any
// other system.
class StandardOutput final : public quorrinth::Output {
public:
    void write(std::string_view text) override {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (out == nullptr || out == INVALID_HANDLE_VALUE || !quorrinth::write_all(out, text)) failed_ = true;
    }
    bool failed() const { return failed_; }

private:
    bool failed_ = false;
};

// Text with CR LF line ends, as Windows text files have them: the help and
// the version, which may go into a file (quorrinth --help > help.txt).
std::string with_crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// A folder's path without the separator that may end it (C:\ is C:).
std::wstring without_last_separator(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

// The program as the user started it (argv[0]), for the hint of a refused
// command line: a name alone (from the PATH, or the folder cmd looks in
// first) as it was typed; a path into the current folder as .\ and the
// file's name, as cmd and PowerShell both take it; any other path as it
// was given, in quotes when it holds a space.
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

// A line on standard error: through the console's own text call when it
// is the console, so that any character shows as itself.
void error_line(const std::string& text) {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (GetConsoleMode(err, &mode)) {
        const std::wstring wide = quorrinth::widen(text + "\r\n");
        DWORD n = 0;
        WriteConsoleW(err, wide.c_str(), static_cast<DWORD>(wide.size()), &n, nullptr);
    } else {
        quorrinth::write_all(err, text + "\n");
    }
}

// Started from Explorer, the window would close with the last screen and
// the sheet's notice unread: it stays until a key, unless Ctrl-C, Ctrl-
// Break or the closing of the window ended the run.
void keep_window_open(const quorrinth::RunEnd& end) {
    if (end.way() != quorrinth::RunEnd::Way::interrupted && quorrinth::WindowsConsole::closes_at_exit()) {
        quorrinth::WindowsConsole::wait_for_key_to_close();
    }
}

// The Windows console's parts of the run.
class ConsoleRun final : public quorrinth::RunHost {
public:
    ConsoleRun(quorrinth::WindowsConsole& host, const StandardOutput& out) : host_(host), out_(out) {}
    void start() override { host_.start(); }
    void start_ending(bool early) override {
        if (!early) quorrinth::WindowsConsole::end_if_interrupted();
    }
    void restore(quorrinth::RunEnd& end, bool early) override {
        const auto late = host_.restore(early);
        if (late && end.way() != quorrinth::RunEnd::Way::interrupted) {
            end = quorrinth::RunEnd::by_signal(late->signal(), end.message());
        }
    }
    // Where the sheet went, the file by its full path, stands under the
    // last screen, read before the window closes.
    bool reports_where_sheet_went() const override { return true; }
    const char* output_problem() const override { return out_.failed() ? "could not be written" : nullptr; }
    void finish(const quorrinth::RunEnd& end, const std::vector<std::string>& lines) override {
        for (const std::string& line : lines) error_line(line);
        keep_window_open(end);
    }

private:
    quorrinth::WindowsConsole& host_;
    const StandardOutput& out_;
};

quorrinth::RunEnd run(const quorrinth::Invocation& invocation) {
    using namespace quorrinth;
    WindowsConsole host;
    if (auto problem = host.refusal()) {
        error_line(*problem);
        keep_window_open(RunEnd::failure());
        return RunEnd::failure();
    }
    StandardOutput out;
    Console console(host, host.has_display() ? &host : nullptr, host.stdout_is_display() ? nullptr : &out);
    WindowsClock clock([](long ns) { WindowsConsole::pause(ns); });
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
    ConsoleRun run_host(host, out);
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
    if (invocation.action == quorrinth::Invocation::Action::Run) return quorrinth::exit_status(run(invocation));
    // --help, --version and a wrong command line: answered without the
    // console's screen, a file or a run.
    StandardOutput out;
    return quorrinth::exit_status(quorrinth::answer_command_line(
        invocation, quorrinth::usage(),
        [&out](std::string_view text) {
            out.write(with_crlf(text));
            return !out.failed();
        },
        [](std::string_view line) { error_line(std::string(line)); }));
}
