// Where the sheet may be drawn on a printer's page: inside a margin from
// the paper's edges, in the coordinates of the part the printer can print.
#pragma once

namespace quorrinth {

// The margin kept from every edge of the paper, in thousandths of an inch.
inline constexpr int kMarginMilliInches = 500;

// One direction of the page, in device units.
struct PageAxis {
    int paper = 0;      // the paper's whole size
    int offset = 0;     // where the printable part starts on it
    int printable = 0;  // the printable part's size
    int dpi = 0;        // device units in an inch
};

// The span the sheet may use, from its start in printable coordinates.
struct PageSpan {
    int start = 0;
    int size = 0;
};

/// Returns the printable part less what lies within the margin of either
/// edge of the paper; the whole printable part when the margins leave
/// nothing.
PageSpan inside_margins(const PageAxis& axis);

}  // namespace quorrinth
