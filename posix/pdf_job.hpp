// The sheet as a PDF, made by CUPS' own cupsfilter: the page that a
// printer with a driver gives of the sheet's plain-text job (the spool's
// text filter, texttopdf, on the page of kTextPageOptions), on the paper
// the request names. cupsfilter is run as lp is, fed the sheet on its
// standard input and waited for within a bound while signals are heard.
#pragma once

#include <cstddef>
#include <string>

#include "posix/child_job.hpp"

namespace quorrinth {

// Where Debian keeps cupsfilter, which a user's PATH often lacks.
inline constexpr const char* kSystemCupsfilter = "/usr/sbin/cupsfilter";
// The PPD of cups-filters' generic PDF printer: without a PPD cupsfilter
// makes every page Letter, whatever its options say; with this one
// PageSize holds.
inline constexpr const char* kPdfPrinterPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// What cupsfilter is asked to make.
struct PdfRequest {
    std::string title;      // the PDF's title, in ASCII
    std::string page_size;  // as the PPD names it: "A4", "Letter"
    int bound_ms = 0;       // how long cupsfilter may take in all
    int grace_ms = 0;       // how much longer once a signal has ended the run
    // Where it is found when PATH has none, and its PPD.
    std::string system_cupsfilter = kSystemCupsfilter;
    std::string ppd = kPdfPrinterPpd;
    std::size_t most_bytes = std::size_t{16} << 20;  // the largest PDF taken
};

// What became of it.
struct PdfResult {
    bool made = false;   // `pdf` holds the PDF
    std::string pdf;     // its bytes
    std::string reason;  // why not, when not made, with what to install when that would help
    int signal = 0;      // a signal that ended the run while cupsfilter worked
};

// Makes the PDF of `sheet` (the sheet's bytes).
PdfResult make_pdf(const PdfRequest& request, std::string_view sheet, const SignalWatch& signals);

// `sheet` as the text filter is given it: each byte that is no part of a
// UTF-8 character, each character beyond U+FFFF and each control but the
// line ends as '?'. The filter reads no further on a line after a
// character it cannot decode, and takes an escape for the start of a
// command: the rest of the name would be lost.
std::string text_for_pdf(std::string_view sheet);

}  // namespace quorrinth
