#include "windows/system_spooler.hpp"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "console/visible.hpp"
#include "windows/page_margins.hpp"
#include "windows/wide_text.hpp"

namespace quorrinth {

namespace {

bool fail(std::string& reason, const std::string& what) {
    reason = what + ": " + system_message(GetLastError());
    return false;
}

// The job's name as the spooler lists it: the character's name, made
// visible.
std::wstring document_name(const std::string& title) {
    std::wstring name = widen(visible(title));
    if (name.empty()) name = L"Character sheet";
    return name;
}

class PrinterHandle {
public:
    explicit PrinterHandle(const std::wstring& name) {
        if (!OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &handle_, nullptr)) handle_ = nullptr;
    }
    ~PrinterHandle() {
        if (handle_ != nullptr) ClosePrinter(handle_);
    }
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

// A device context that draws on a printer, deleted when it goes.
class PrinterDc {
public:
    explicit PrinterDc(const std::wstring& printer) : dc_(CreateDCW(L"WINSPOOL", printer.c_str(), nullptr, nullptr)) {}
    ~PrinterDc() {
        if (dc_ != nullptr) DeleteDC(dc_);
    }
    PrinterDc(const PrinterDc&) = delete;
    PrinterDc& operator=(const PrinterDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// A fixed-pitch font whose em is `height` device units, selected into a
// device context while it lives; the font the context had is selected
// back before this one is deleted.
class SelectedFont {
public:
    SelectedFont(HDC dc, int height)
        : dc_(dc),
          font_(CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New")) {
        if (font_ != nullptr) {
            previous_ = SelectObject(dc_, font_);
            if (previous_ == HGDI_ERROR) previous_ = nullptr;
        }
    }
    ~SelectedFont() {
        if (previous_ != nullptr) SelectObject(dc_, previous_);
        if (font_ != nullptr) DeleteObject(font_);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;
    bool selected() const { return previous_ != nullptr; }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_ = nullptr;
};

// The line height and the width of `cols` cells in the font selected.
void measure(HDC dc, int cols, int& line, int& width) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    line = tm.tmHeight + tm.tmExternalLeading;
    const std::wstring cells(static_cast<std::size_t>(cols), L'M');
    SIZE size{};
    GetTextExtentPoint32W(dc, cells.c_str(), cols, &size);
    width = size.cx;
}

// One direction of the printer's page as the device context tells it.
PageAxis page_axis(HDC dc, bool across) {
    return {GetDeviceCaps(dc, across ? PHYSICALWIDTH : PHYSICALHEIGHT),
            GetDeviceCaps(dc, across ? PHYSICALOFFSETX : PHYSICALOFFSETY),
            GetDeviceCaps(dc, across ? HORZRES : VERTRES), GetDeviceCaps(dc, across ? LOGPIXELSX : LOGPIXELSY)};
}

}  // namespace

std::string SystemSpooler::default_printer(std::string& reason) {
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0) {
        reason = "there is no default printer";
        return {};
    }
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(name.data(), &size)) {
        fail(reason, "no default printer");
        return {};
    }
    name.resize(wcslen(name.c_str()));
    return narrow(name);
}

std::string SystemSpooler::driver(const std::string& printer, std::string& reason) {
    PrinterHandle handle(widen(printer));
    if (handle.get() == nullptr) {
        fail(reason, "cannot open the printer " + printer);
        return {};
    }
    DWORD need = 0;
    GetPrinterW(handle.get(), 2, nullptr, 0, &need);
    std::vector<BYTE> info(std::max<DWORD>(need, sizeof(PRINTER_INFO_2W)));
    if (!GetPrinterW(handle.get(), 2, info.data(), static_cast<DWORD>(info.size()), &need)) {
        fail(reason, "cannot ask the printer " + printer);
        return {};
    }
    const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    if (p->pDriverName == nullptr || *p->pDriverName == L'\0') {
        reason = "the printer " + printer + " has no driver";
        return {};
    }
    return narrow(p->pDriverName);
}

bool SystemSpooler::print_raw(const std::string& printer, const std::string& title, const std::string& bytes,
                              std::string& reason) {
    PrinterHandle handle(widen(printer));
    if (handle.get() == nullptr) return fail(reason, "cannot open the printer " + printer);
    std::wstring name = document_name(title);
    wchar_t datatype[] = L"RAW";
    DOC_INFO_1W doc{name.data(), nullptr, datatype};
    if (StartDocPrinterW(handle.get(), 1, reinterpret_cast<BYTE*>(&doc)) == 0) return fail(reason, "the job failed");
    bool ok = StartPagePrinter(handle.get()) != 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD written = 0;
        ok = WritePrinter(handle.get(), const_cast<char*>(bytes.data() + done), static_cast<DWORD>(bytes.size() - done),
                          &written) != 0 &&
             written > 0;
        done += written;
    }
    ok = ok && EndPagePrinter(handle.get()) != 0 && EndDocPrinter(handle.get()) != 0;
    if (!ok) {
        // The reason first: ending the job sets the last error anew.
        fail(reason, "the job failed");
        AbortPrinter(handle.get());
    }
    return ok;
}

bool SystemSpooler::print_page(const std::string& printer, const std::string& title,
                               const std::vector<std::string>& rows, int cols, std::string& reason) {
    const PrinterDc printer_dc(widen(printer));
    const HDC dc = printer_dc.get();
    if (dc == nullptr) return fail(reason, "cannot draw on the printer " + printer);
    const PageSpan across = inside_margins(page_axis(dc, true));
    const PageSpan down = inside_margins(page_axis(dc, false));
    const int lines = std::max<int>(1, static_cast<int>(rows.size()));

    // The largest font in which `cols` cells and every row fit inside the
    // margins: a first guess from the height, then scaled by what the
    // font measures until it fits.
    int height = std::max(1, down.size / lines);
    std::optional<SelectedFont> font;
    int line = 1;
    for (int attempt = 0; attempt < 8; ++attempt) {
        font.reset();
        font.emplace(dc, height);
        if (!font->selected()) return fail(reason, "no fixed-pitch font for the printer " + printer);
        int width = 0;
        measure(dc, cols, line, width);
        if (line * lines <= down.size && width <= across.size) break;
        const double scale = std::min(static_cast<double>(down.size) / (line * lines),
                                      static_cast<double>(across.size) / std::max(1, width));
        height = std::max(1, std::min(height - 1, static_cast<int>(height * scale)));
    }

    const std::wstring name = document_name(title);
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = name.c_str();
    if (StartDocW(dc, &doc) <= 0) return fail(reason, "the job failed");
    bool ok = StartPage(dc) > 0;
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        const std::wstring text = widen(rows[i]);
        ok = TextOutW(dc, across.start, down.start + static_cast<int>(i) * line, text.c_str(),
                      static_cast<int>(text.size())) != 0;
    }
    ok = ok && EndPage(dc) > 0 && EndDoc(dc) > 0;
    if (!ok) {
        fail(reason, "the job failed");
        AbortDoc(dc);
    }
    return ok;
}

}  // namespace quorrinth
