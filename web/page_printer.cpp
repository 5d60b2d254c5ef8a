#include "web/page_printer.hpp"

#include "sheet/sheet_file.hpp"
#include "web/page.hpp"

namespace quorrinth {

PrintOutcome PagePrinter::finish() {
    // The download may land on any system, so the names some keep for
    // their devices are avoided too.
    const std::string file_name = sheet_file_name(title(), 1, true);
    quorrinth_show_sheet(reinterpret_cast<const unsigned char*>(bytes().data()), bytes().size(), file_name.c_str(),
                         title().c_str());
    return {};
}

}  // namespace quorrinth
