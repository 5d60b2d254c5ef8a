#include "posix/pdf_device.hpp"

#include <utility>

#include "posix/job_title.hpp"
#include "posix/paper_size.hpp"
#include "posix/pdf_job.hpp"
#include "sheet/file_device.hpp"

namespace quorrinth {

PdfDevice::PdfDevice(FileMaker& files, std::string path, SheetFolders fallback, SignalWatch signals, int bound_ms,
                     int grace_ms)
    : files_(files),
      path_(std::move(path)),
      fallback_(std::move(fallback)),
      signals_(std::move(signals)),
      bound_ms_(bound_ms),
      grace_ms_(grace_ms) {}

PrintOutcome PdfDevice::print(std::string_view title, std::string_view sheet) {
    PdfRequest request;
    request.title = job_title(title);
    request.page_size = user_paper() == Paper::a4 ? "A4" : "Letter";
    request.bound_ms = bound_ms_;
    request.grace_ms = grace_ms_;
    const PdfResult pdf = make_pdf(request, sheet, signals_);
    PrintOutcome outcome = pdf.made ? write_sheet_file(files_, path_, pdf.pdf, fallback_, title, sheet)
                                    : keep_unprinted(files_, fallback_, title, sheet, pdf.reason);
    outcome.signal = pdf.signal;
    return outcome;
}

}  // namespace quorrinth
