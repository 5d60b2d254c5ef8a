// The few functions of Pango and cairo that draw the sheet's PDF, found
// with dlopen only when a PDF is drawn, so that a run that draws none
// neither loads the libraries nor needs them installed. Their types are
// opaque here and their functions declared as their C interfaces document
// them; no header of theirs is used.
#pragma once

#include <string>
#include <variant>

namespace quorrinth {

// Opaque: only ever pointed to.
struct CairoSurface;
struct Cairo;
struct PangoLayout;
struct PangoFontDescription;

// cairo's status: 0 is success, anything else an error.
using CairoStatus = int;
inline constexpr CairoStatus kCairoSuccess = 0;
inline constexpr CairoStatus kCairoWriteError = 11;
// Where a PDF surface writes its bytes, `closure` being what it was given.
using CairoWrite = CairoStatus (*)(void* closure, const unsigned char* data, unsigned int length);
// The metadata key of a PDF's title.
inline constexpr int kCairoPdfMetadataTitle = 0;
// Pango's units in one device unit (here a point).
inline constexpr int kPangoScale = 1024;

// The functions, each named as its library names it.
struct PangoCairo {
    // libcairo.so.2
    CairoSurface* (*cairo_pdf_surface_create_for_stream)(CairoWrite write, void* closure, double width_points,
                                                         double height_points) = nullptr;
    void (*cairo_pdf_surface_set_metadata)(CairoSurface* surface, int metadata, const char* utf8) = nullptr;
    void (*cairo_surface_finish)(CairoSurface* surface) = nullptr;
    CairoStatus (*cairo_surface_status)(CairoSurface* surface) = nullptr;
    void (*cairo_surface_destroy)(CairoSurface* surface) = nullptr;
    Cairo* (*cairo_create)(CairoSurface* target) = nullptr;
    CairoStatus (*cairo_status)(Cairo* cr) = nullptr;
    void (*cairo_move_to)(Cairo* cr, double x, double y) = nullptr;
    void (*cairo_show_page)(Cairo* cr) = nullptr;
    void (*cairo_destroy)(Cairo* cr) = nullptr;
    const char* (*cairo_status_to_string)(CairoStatus status) = nullptr;
    // libpango-1.0.so.0
    PangoFontDescription* (*pango_font_description_from_string)(const char* description) = nullptr;
    void (*pango_font_description_set_absolute_size)(PangoFontDescription* description, double size) = nullptr;
    void (*pango_font_description_free)(PangoFontDescription* description) = nullptr;
    void (*pango_layout_set_font_description)(PangoLayout* layout, const PangoFontDescription* description) = nullptr;
    void (*pango_layout_set_text)(PangoLayout* layout, const char* text, int length) = nullptr;
    void (*pango_layout_get_size)(PangoLayout* layout, int* width, int* height) = nullptr;
    int (*pango_layout_get_baseline)(PangoLayout* layout) = nullptr;
    // libpangocairo-1.0.so.0
    PangoLayout* (*pango_cairo_create_layout)(Cairo* cr) = nullptr;
    void (*pango_cairo_show_layout)(Cairo* cr, PangoLayout* layout) = nullptr;
    // libgobject-2.0.so.0
    void (*g_object_unref)(void* object) = nullptr;
};

// The Debian package whose dependencies hold all four libraries.
inline constexpr const char* kPangoCairoPackage = "libpangocairo-1.0-0";

/// Loads the four libraries and returns the table of their functions, or
/// why not, as the dynamic linker says it. They stay loaded for the rest of
/// the process: GLib's type system cannot be unloaded.
std::variant<PangoCairo, std::string> load_pango_cairo();

}  // namespace quorrinth
