// The sheet drawn by Pango and cairo as one PDF page, as a printer with a
// driver prints a text job: twelve characters and six lines to the inch in
// a monospace font, within half-inch margins, each character at its column
// as on the screen (a wide one taking two), in a font that has it.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "posix/pango_cairo.hpp"
#include "posix/paper_size.hpp"

namespace quorrinth {

// In points.
inline constexpr double kPageMargin = 36;  // half an inch, on every side
inline constexpr double kColumnWidth = 6;  // twelve characters to the inch
inline constexpr double kRowHeight = 12;   // six lines to the inch
inline constexpr int kPageColumns = 80;    // the sheet's columns, as on the screen

struct PageSize {
    double width = 0;
    double height = 0;
};

/// Returns the size of `paper`, in points.
PageSize page_size(Paper paper);

// One character as it stands on the page, with the marks and the joined
// characters that share its cells.
struct PageCharacter {
    std::string text;  // UTF-8
    int column = 0;    // from 0
    int cells = 0;     // 1 or 2
    bool operator==(const PageCharacter&) const = default;
};

/// Returns the characters of `row` (a row of page_rows: no controls) that
/// are drawn, blanks left out, each at its column as the screen counts
/// cells: a mark or a character after a joiner shares the cells of the one
/// before it, and is dropped when there is none.
std::vector<PageCharacter> row_characters(std::string_view row);

// A PDF drawn, or why none was.
struct Pdf {
    std::string bytes;
};
struct NoPdf {
    std::string reason;
};
using PdfOutcome = std::variant<Pdf, NoPdf>;

/// Draws `rows` (page_rows of the sheet at kPageColumns) on one page of
/// `size` titled `title` (the character's name, made visible), and returns
/// the PDF or why none was made. A sheet's rows, 50 and those that a long
/// name wraps onto, fit within the margins of either paper: Letter takes 60.
PdfOutcome draw_pdf(const PangoCairo& lib, const std::vector<std::string>& rows, PageSize size, std::string_view title);

}  // namespace quorrinth
