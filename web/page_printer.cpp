#include "web/page_printer.hpp"

#include "console/sheet_file.hpp"
#include "web/page.hpp"

namespace quorrinth {

void PagePrinter::begin(std::string_view title) {
    title_ = title;
    bytes_.clear();
}

void PagePrinter::put(unsigned char byte) { bytes_ += static_cast<char>(byte); }

PrintOutcome PagePrinter::finish() {
    // The download may land on any system, so the names some keep for
    // their devices are avoided too.
    const std::string file_name = sheet_file_name(title_, 1, true);
    quorrinth_show_sheet(reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size(), file_name.c_str(),
                         title_.c_str());
    return {};
}

}  // namespace quorrinth
