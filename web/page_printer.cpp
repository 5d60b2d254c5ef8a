#include "web/page_printer.hpp"

#include <string>

#include "sheet/sheet_file.hpp"
#include "web/page.hpp"

namespace quorrinth {

PrintOutcome PagePrinter::print(std::string_view title, std::string_view sheet) {
    // The download may land on any system, so the names some keep for
    // their devices are avoided too.
    const std::string file_name = sheet_file_name(title, 1, true);
    const std::string name(title);
    quorrinth_show_sheet(reinterpret_cast<const unsigned char*>(sheet.data()), sheet.size(), file_name.c_str(),
                         name.c_str());
    return {};
}

}  // namespace quorrinth
