// PDFs read back with poppler's tools: a command's output, the PDF inside
// a printer's job, what pdfinfo says, and the words on its pages with
// their boxes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

// What the shell command `cmd` writes on its standard output.
inline std::string run(const std::string& cmd) {
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
    return out;
}

// The PDF inside the printer job language on the device file `device`,
// written to `file`.
inline void extract_pdf(const std::string& device, const std::string& file) {
    const std::string job = read_file(device);
    const std::size_t pdf = job.find("%PDF");
    const std::size_t end = job.rfind("%%EOF");
    ASSERT_NE(pdf, std::string::npos) << job.substr(0, 200);
    ASSERT_NE(end, std::string::npos);
    FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(job.data() + pdf, 1, end + 5 - pdf, f);
    std::fclose(f);
}

// What pdfinfo says of the PDF `file`, its texts in UTF-8.
inline std::string pdf_info(const std::string& file) { return run("pdfinfo -enc UTF-8 '" + file + "' 2>/dev/null"); }

struct Box {
    double x_min, y_min, x_max, y_max;
    bool operator==(const Box&) const = default;
};

struct Word {
    Box box;
    std::string text;  // UTF-8
};

// `text` of poppler's XHTML with its entities as the characters they stand for.
inline std::string unescaped(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        bool entity = false;
        for (const auto& [name, ch] : kEntities) {
            if (text.compare(at, std::strlen(name), name) == 0) {
                out += ch;
                at += std::strlen(name) - 1;
                entity = true;
                break;
            }
        }
        if (!entity) out += text[at];
    }
    return out;
}

// Every word on every page of the PDF `file` with its box, and the pages'
// sizes in points, as poppler's text tool reads them.
inline void read_words(const std::string& file, std::vector<Word>& words,
                       std::vector<std::pair<double, double>>& pages) {
    const std::string html = run("pdftotext -bbox '" + file + "' - 2>/dev/null");
    const auto value = [&](std::size_t at, const char* name) {
        const std::size_t v = html.find(std::string(name) + "=\"", at);
        return v == std::string::npos ? -1.0 : std::stod(html.substr(v + std::strlen(name) + 2));
    };
    for (std::size_t at = html.find("<page "); at != std::string::npos; at = html.find("<page ", at + 1))
        pages.emplace_back(value(at, "width"), value(at, "height"));
    for (std::size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        const std::size_t start = html.find('>', at) + 1;
        const std::string text = unescaped(html.substr(start, html.find("</word>", start) - start));
        words.push_back({{value(at, "xMin"), value(at, "yMin"), value(at, "xMax"), value(at, "yMax")}, text});
    }
}

// The boxes alone.
inline void read_boxes(const std::string& file, std::vector<Box>& boxes,
                       std::vector<std::pair<double, double>>& pages) {
    std::vector<Word> words;
    read_words(file, words, pages);
    for (const Word& w : words) boxes.push_back(w.box);
}

}  // namespace quorrinth::e2e
