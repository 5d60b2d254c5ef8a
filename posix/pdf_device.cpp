#include "posix/pdf_device.hpp"

#include <utility>

#include "posix/lp_replies.hpp"
#include "posix/pango_cairo.hpp"
#include "posix/paper_size.hpp"
#include "posix/pdf_page.hpp"
#include "sheet/file_device.hpp"
#include "sheet/page_rows.hpp"

namespace quorrinth {

namespace {

// Draws the PDF of the sheet of the character `name` on the user's paper.
PdfOutcome make_pdf(std::string_view name, std::string_view sheet) {
    const auto library = load_pango_cairo();
    if (const auto* reason = std::get_if<std::string>(&library)) {
        return NoPdf{with_package_advice(*reason, kPangoCairoPackage)};
    }
    return draw_pdf(std::get<PangoCairo>(library), page_rows(sheet, kPageColumns), page_size(user_paper()), name);
}

}  // namespace

PdfDevice::PdfDevice(FileMaker& files, std::string path, SheetFolders fallback)
    : files_(files), path_(std::move(path)), fallback_(std::move(fallback)) {}

PrintOutcome PdfDevice::print(std::string_view title, std::string_view sheet) {
    const PdfOutcome pdf = make_pdf(title, sheet);
    if (const auto* made = std::get_if<Pdf>(&pdf)) {
        return write_sheet_file(files_, path_, made->bytes, fallback_, title, sheet);
    }
    return keep_unprinted(files_, fallback_, title, sheet, std::get<NoPdf>(pdf).reason);
}

}  // namespace quorrinth
