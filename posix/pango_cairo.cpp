#include "posix/pango_cairo.hpp"

#include <dlfcn.h>

namespace quorrinth {

namespace {

// The libraries by their sonames, each before those that use it.
constexpr const char* kGObject = "libgobject-2.0.so.0";
constexpr const char* kCairo = "libcairo.so.2";
constexpr const char* kPango = "libpango-1.0.so.0";
constexpr const char* kPangoCairoLibrary = "libpangocairo-1.0.so.0";

// What the dynamic linker said last.
std::string linker_error() {
    const char* error = dlerror();
    return error != nullptr ? error : "the dynamic linker did not say why";
}

// Finds the functions of one library, in the order asked for; the first
// that fails leaves `reason`.
class Library {
public:
    Library(const char* soname, std::string& reason) : reason_(reason) {
        if (!reason_.empty()) return;
        handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) reason_ = linker_error();
    }
    template <typename Function>
    Library& find(const char* name, Function*& function) {
        if (handle_ == nullptr || !reason_.empty()) return *this;
        void* symbol = dlsym(handle_, name);
        if (symbol == nullptr) {
            reason_ = linker_error();
            return *this;
        }
        function = reinterpret_cast<Function*>(symbol);
        return *this;
    }

private:
    std::string& reason_;
    void* handle_ = nullptr;
};

}  // namespace

std::variant<PangoCairo, std::string> load_pango_cairo() {
    PangoCairo f;
    std::string reason;
    Library(kGObject, reason).find("g_object_unref", f.g_object_unref);
    Library(kCairo, reason)
        .find("cairo_pdf_surface_create_for_stream", f.cairo_pdf_surface_create_for_stream)
        .find("cairo_pdf_surface_set_metadata", f.cairo_pdf_surface_set_metadata)
        .find("cairo_surface_finish", f.cairo_surface_finish)
        .find("cairo_surface_status", f.cairo_surface_status)
        .find("cairo_surface_destroy", f.cairo_surface_destroy)
        .find("cairo_create", f.cairo_create)
        .find("cairo_status", f.cairo_status)
        .find("cairo_move_to", f.cairo_move_to)
        .find("cairo_show_page", f.cairo_show_page)
        .find("cairo_destroy", f.cairo_destroy)
        .find("cairo_status_to_string", f.cairo_status_to_string);
    Library(kPango, reason)
        .find("pango_font_description_from_string", f.pango_font_description_from_string)
        .find("pango_font_description_set_absolute_size", f.pango_font_description_set_absolute_size)
        .find("pango_font_description_free", f.pango_font_description_free)
        .find("pango_layout_set_font_description", f.pango_layout_set_font_description)
        .find("pango_layout_set_text", f.pango_layout_set_text)
        .find("pango_layout_get_size", f.pango_layout_get_size)
        .find("pango_layout_get_baseline", f.pango_layout_get_baseline);
    Library(kPangoCairoLibrary, reason)
        .find("pango_cairo_create_layout", f.pango_cairo_create_layout)
        .find("pango_cairo_show_layout", f.pango_cairo_show_layout);
    if (!reason.empty()) return reason;
    return f;
}

}  // namespace quorrinth
