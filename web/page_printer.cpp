/*
 * Shows a finished sheet in the page and names the file it is offered as. Printing and the
 * exported lookup both take the name from page_file_name, so the same character name gives the
 * same file name either way.
 */
#include "web/page_printer.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "character/classes.hpp"
#include "sheet/sheet_file.hpp"
#include "web/page.hpp"

namespace quorrinth {

std::string page_file_name(std::string_view name) {
    // The download may land on any system, so the names some keep for
    // their devices are avoided too.
    return sheet_file_name(name, 1, true);
}

PrintOutcome PagePrinter::print(std::string_view title, std::string_view sheet) {
    // The page's function gets these two without a length, so they need a terminating null, which
    // a string_view does not promise.
    const std::string file_name = page_file_name(title);
    const std::string name(title);
    quorrinth_show_sheet(reinterpret_cast<const unsigned char*>(sheet.data()), sheet.size(), file_name.c_str(),
                         name.c_str());
    return {};
}

}  // namespace quorrinth

extern "C" EMSCRIPTEN_KEEPALIVE int quorrinth_shared_sheet_file(const char* name, const char* class_text, char* file,
                                                                int size) {
    using namespace quorrinth;
    const bool a_class = std::any_of(std::begin(kClasses), std::end(kClasses), [class_text](const ClassRow& row) {
        return std::strcmp(row.text, class_text) == 0;
    });
    if (!a_class) return 0;
    const std::string made = page_file_name(name);
    const int length = static_cast<int>(made.size());
    // The length leaves out the terminating null: a 10-character name needs a `size` of 11. With
    // 10 nothing is copied, and the result, not below `size`, tells the caller so.
    if (length < size) std::memcpy(file, made.c_str(), made.size() + 1);
    return length;
}
