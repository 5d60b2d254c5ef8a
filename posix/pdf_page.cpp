#include "posix/pdf_page.hpp"

#include <cmath>
#include <new>

#include "console/utf8.hpp"
#include "console/visible.hpp"
#include "console/width.hpp"

namespace quorrinth {

namespace {

// The system's monospace font, at the size whose advance is a column of
// twelve to the inch (0.6 em, as most monospace fonts have it). The size
// is absolute, in the page's points: Pango's cairo context would take a
// point size for 96 to the inch.
constexpr const char* kFont = "monospace";
constexpr double kFontSize = 10;

// Owns a pointer that the library gave, and releases it with the
// library's own call.
template <typename T, typename Argument = T>
class Held {
public:
    Held(T* pointer, void (*release)(Argument*)) : pointer_(pointer), release_(release) {}
    ~Held() {
        if (pointer_ != nullptr) release_(pointer_);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* get() const { return pointer_; }

private:
    T* pointer_;
    void (*release_)(Argument*);
};

// Where the PDF surface writes: appends to the PDF's bytes. No exception
// may pass through cairo's C frames.
CairoStatus append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return kCairoSuccess;
    } catch (const std::bad_alloc&) {
        return kCairoWriteError;
    }
}

// Draws one character with its font scaled so that its advance fills its
// cells: a wide character's font gives it 1 em, not the 1.2 em of two
// columns, and a fallback font has its own widths. Without it the text
// tools would break words at the gaps. Its baseline is `baseline`.
void draw_character(const PangoCairo& lib, Cairo* cr, PangoLayout* layout, PangoFontDescription* font,
                    const PageCharacter& c, double baseline) {
    lib.pango_layout_set_text(layout, c.text.data(), static_cast<int>(c.text.size()));
    int width = 0;
    int height = 0;
    lib.pango_layout_get_size(layout, &width, &height);
    const double wanted = c.cells * kColumnWidth * kPangoScale;
    const bool scaled = c.cells > 0 && width > 0 && std::abs(width - wanted) >= 1;
    if (scaled) {
        lib.pango_font_description_set_absolute_size(font, kFontSize * kPangoScale * wanted / width);
        lib.pango_layout_set_font_description(layout, font);
    }
    const double ascent = static_cast<double>(lib.pango_layout_get_baseline(layout)) / kPangoScale;
    lib.cairo_move_to(cr, kPageMargin + c.column * kColumnWidth, baseline - ascent);
    lib.pango_cairo_show_layout(cr, layout);
    if (scaled) {
        lib.pango_font_description_set_absolute_size(font, kFontSize * kPangoScale);
        lib.pango_layout_set_font_description(layout, font);
    }
}

// Why cairo made no PDF.
NoPdf cairo_failure(const PangoCairo& lib, CairoStatus status) {
    return {std::string("cairo could not draw the PDF: ") + lib.cairo_status_to_string(status)};
}

}  // namespace

PageSize page_size(Paper paper) {
    constexpr double kPointsPerMillimetre = 72 / 25.4;
    switch (paper) {
    case Paper::a4: return {210 * kPointsPerMillimetre, 297 * kPointsPerMillimetre};
    case Paper::letter: break;
    }
    return {612, 792};
}

std::vector<PageCharacter> row_characters(std::string_view row) {
    std::vector<PageCharacter> characters;
    int column = 0;
    bool joins_next = false;  // the last was a joiner, which ties the next to its cells
    for (std::size_t at = 0; at < row.size();) {
        std::size_t length = 1;
        const char32_t ch = decode_utf8(row.substr(at), length);
        const std::string_view text = row.substr(at, length);
        at += length;
        const int cells = cell_width(ch);
        const bool joins = joins_next || cells == 0;
        joins_next = ch == kZeroWidthJoiner;
        if (!joins) {
            characters.push_back({std::string(text), column, cells});
            column += cells;
        } else if (!characters.empty()) {  // with nothing before it, not shown, as on the screen
            characters.back().text += text;
        }
    }
    std::erase_if(characters, [](const PageCharacter& c) { return c.text == " "; });
    return characters;
}

PdfOutcome draw_pdf(const PangoCairo& lib, const std::vector<std::string>& rows, PageSize size,
                    std::string_view title) {
    std::string bytes;
    const Held<CairoSurface> surface(
        lib.cairo_pdf_surface_create_for_stream(append_bytes, &bytes, size.width, size.height),
        lib.cairo_surface_destroy);
    if (const CairoStatus status = lib.cairo_surface_status(surface.get()); status != kCairoSuccess)
        return cairo_failure(lib, status);
    const std::string shown_title = visible(title);
    lib.cairo_pdf_surface_set_metadata(surface.get(), kCairoPdfMetadataTitle, shown_title.c_str());
    {
        const Held<Cairo> cr(lib.cairo_create(surface.get()), lib.cairo_destroy);
        const Held<PangoLayout, void> layout(lib.pango_cairo_create_layout(cr.get()), lib.g_object_unref);
        const Held<PangoFontDescription> font(lib.pango_font_description_from_string(kFont),
                                              lib.pango_font_description_free);
        if (layout.get() == nullptr || font.get() == nullptr) return {NoPdf{"Pango could not lay out the sheet"}};
        lib.pango_font_description_set_absolute_size(font.get(), kFontSize * kPangoScale);
        lib.pango_layout_set_font_description(layout.get(), font.get());
        // Every row on the baseline of the monospace font.
        lib.pango_layout_set_text(layout.get(), "M", 1);
        const double ascent = static_cast<double>(lib.pango_layout_get_baseline(layout.get())) / kPangoScale;
        for (std::size_t y = 0; y < rows.size(); ++y) {
            const double baseline = kPageMargin + static_cast<double>(y) * kRowHeight + ascent;
            for (const PageCharacter& c : row_characters(rows[y])) {
                draw_character(lib, cr.get(), layout.get(), font.get(), c, baseline);
            }
        }
        lib.cairo_show_page(cr.get());
        if (const CairoStatus status = lib.cairo_status(cr.get()); status != kCairoSuccess)
            return cairo_failure(lib, status);
    }
    lib.cairo_surface_finish(surface.get());
    if (const CairoStatus status = lib.cairo_surface_status(surface.get()); status != kCairoSuccess)
        return cairo_failure(lib, status);
    return Pdf{std::move(bytes)};
}

}  // namespace quorrinth
