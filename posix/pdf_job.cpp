#include "posix/pdf_job.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "console/utf8.hpp"
#include "posix/lp_replies.hpp"
#include "posix/text_page.hpp"

namespace quorrinth {

namespace {

constexpr std::string_view kPdfStart = "%PDF-";
// What to install, for a reason that a missing package may be behind.
constexpr std::string_view kInstallFilters = "; install the cups-filters package";

// cupsfilter from PATH, else where the system keeps it; by its name alone
// when neither has it, so that the start says there is none.
std::string cupsfilter_program(const PdfRequest& request) {
    if (!find_on_path("cupsfilter").empty()) return "cupsfilter";
    if (::access(request.system_cupsfilter.c_str(), X_OK) == 0) return request.system_cupsfilter;
    return "cupsfilter";
}

// A plain-text document in, a PDF out: the text filter's own output, with
// the printer's page size of the PPD.
std::vector<std::string> cupsfilter_arguments(const PdfRequest& request) {
    std::vector<std::string> args = {cupsfilter_program(request),
                                     "-i",
                                     "text/plain",
                                     "-m",
                                     "application/pdf",
                                     "-p",
                                     request.ppd,
                                     "-t",
                                     request.title,
                                     "-o",
                                     "PageSize=" + request.page_size};
    for (const char* option : kTextPageOptions) {
        args.emplace_back("-o");
        args.emplace_back(option);
    }
    return args;
}

// What cupsfilter said, without the filters' notes of their progress
// ("DEBUG: ...", "INFO: ..."), which come with every run.
std::string messages_of(const std::string& said) {
    constexpr std::string_view kNotes[] = {"DEBUG:", "DEBUG2:", "INFO:", "PAGE:", "ATTR:", "STATE:", "PPD:"};
    std::string kept;
    std::size_t start = 0;
    while (start < said.size()) {
        const std::size_t end = std::min(said.find('\n', start), said.size());
        const std::string_view line(said.data() + start, end - start);
        bool note = false;
        for (std::string_view n : kNotes) note = note || line.starts_with(n);
        if (!note) kept.append(line).append("\n");
        start = end + 1;
    }
    return kept;
}

}  // namespace

std::string text_for_pdf(std::string_view sheet) {
    std::string text;
    text.reserve(sheet.size());
    for (std::size_t at = 0; at < sheet.size();) {
        std::size_t length = 1;
        const char32_t ch = decode_utf8(sheet.substr(at), length);
        const bool character = ch != kReplacementCharacter || length > 1;
        const bool control = ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
        if (ch == '\r' || ch == '\n' || (character && !control && ch <= 0xFFFF)) {
            text += sheet.substr(at, length);
        } else {
            text += '?';
        }
        at += length;
    }
    return text;
}

PdfResult make_pdf(const PdfRequest& request, std::string_view sheet, const SignalWatch& signals) {
    PdfResult pdf;
    if (::access(request.ppd.c_str(), R_OK) != 0) {
        pdf.reason = "there is no " + request.ppd + std::string(kInstallFilters);
        return pdf;
    }
    const ChildJob job{cupsfilter_arguments(request), request.bound_ms, request.grace_ms, request.most_bytes};
    ChildEnd cupsfilter = run_child_job(job, text_for_pdf(sheet), signals);
    pdf.signal = cupsfilter.signal;
    const std::string said = messages_of(cupsfilter.said);
    const std::string line = last_error_line(said);
    const std::string name = job.argv[0];
    if (!cupsfilter.started) {
        pdf.reason = cupsfilter.reason;
        if (cupsfilter.missing) pdf.reason += "; install the cups package";
    } else if (cupsfilter.too_much) {
        pdf.reason = name + " made more than " + std::to_string(request.most_bytes >> 20) + " MB";
    } else if (!cupsfilter.ended) {
        pdf.reason = cupsfilter.signal != 0 ? "the run ended before " + name + " had finished"
                                            : name + " did not finish";
        if (!line.empty()) pdf.reason += ": " + line;
    } else if (cupsfilter.status == kStatusLost) {
        pdf.reason = "how " + name + " ended is not known";
    } else if (!WIFEXITED(cupsfilter.status) || WEXITSTATUS(cupsfilter.status) != 0 || !cupsfilter.took_all) {
        pdf.reason = with_package_advice(failure_reason(cupsfilter.status, cupsfilter.took_all, said, name),
                                         "cups-filters");
    } else if (!cupsfilter.output.starts_with(kPdfStart)) {
        pdf.reason = name + " made no PDF" + (line.empty() ? "" : ": " + line) + std::string(kInstallFilters);
    } else {
        pdf.made = true;
        pdf.pdf = std::move(cupsfilter.output);
    }
    return pdf;
}

}  // namespace quorrinth
