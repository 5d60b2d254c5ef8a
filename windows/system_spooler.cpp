#include "windows/system_spooler.hpp"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <vector>

#include "console/visible.hpp"
#include "windows/wide_text.hpp"

namespace quorrinth {

namespace {

bool fail(std::string& reason, const std::string& what) {
    reason = what + ": " + system_message(GetLastError());
    return false;
}

// The job's name as the spooler lists it: the character's name, shown
// safely.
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

// A fixed-pitch font whose em is `height` device units.
HFONT make_font(int height) {
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
}

// The line height and the width of `cols` cells in the font now chosen.
void measure(HDC dc, int cols, int& line, int& width) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    line = tm.tmHeight + tm.tmExternalLeading;
    const std::wstring cells(static_cast<std::size_t>(cols), L'M');
    SIZE size{};
    GetTextExtentPoint32W(dc, cells.c_str(), cols, &size);
    width = size.cx;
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
    if (!ok) {
        fail(reason, "the job failed");
        AbortPrinter(handle.get());
        return false;
    }
    EndPagePrinter(handle.get());
    if (!EndDocPrinter(handle.get())) return fail(reason, "the job failed");
    return true;
}

bool SystemSpooler::print_page(const std::string& printer, const std::string& title,
                               const std::vector<std::string>& rows, int cols, std::string& reason) {
    HDC dc = CreateDCW(L"WINSPOOL", widen(printer).c_str(), nullptr, nullptr);
    if (dc == nullptr) return fail(reason, "cannot draw on the printer " + printer);
    const int page_width = GetDeviceCaps(dc, HORZRES);
    const int page_height = GetDeviceCaps(dc, VERTRES);
    const int lines = std::max<int>(1, static_cast<int>(rows.size()));

    // The largest font in which `cols` cells and every row fit the page:
    // a first guess from the page's height, then scaled by what the font
    // measures until it fits.
    int height = std::max(1, page_height / lines);
    HFONT font = nullptr;
    int line = 1;
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (font != nullptr) DeleteObject(font);
        font = make_font(height);
        SelectObject(dc, font);
        int width = 0;
        measure(dc, cols, line, width);
        if (line * lines <= page_height && width <= page_width) break;
        const double scale = std::min(static_cast<double>(page_height) / (line * lines),
                                      static_cast<double>(page_width) / std::max(1, width));
        height = std::max(1, std::min(height - 1, static_cast<int>(height * scale)));
    }

    const std::wstring name = document_name(title);
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = name.c_str();
    bool ok = StartDocW(dc, &doc) > 0;
    if (!ok) fail(reason, "the job failed");
    if (ok && StartPage(dc) <= 0) ok = fail(reason, "the job failed");
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        const std::wstring text = widen(rows[i]);
        if (!TextOutW(dc, 0, static_cast<int>(i) * line, text.c_str(), static_cast<int>(text.size()))) {
            ok = fail(reason, "the job failed");
        }
    }
    if (ok && EndPage(dc) <= 0) ok = fail(reason, "the job failed");
    if (ok && EndDoc(dc) <= 0) ok = fail(reason, "the job failed");
    if (!ok) AbortDoc(dc);
    DeleteDC(dc);
    if (font != nullptr) DeleteObject(font);
    return ok;
}

}  // namespace quorrinth
