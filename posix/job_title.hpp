// The title of a print job, for the spool's lists, the printer's panel and
// the metadata of the PDF that a driver makes of a text job. It is ASCII:
// the spool's text filter writes the title's bytes into the PDF as they
// are, where readers take them as PDFDocEncoding ("Zoë" reads "ZoÃ«"), and
// a printer's job language garbles any byte above 127.
#pragma once

#include <string>
#include <string_view>

namespace quorrinth {

/// Returns `name` in printable ASCII: accented letters as their base letters
/// ("Aël" as "Ael"), ligatures spelt out ("Æ" as "AE"), combining marks left
/// out, and any other character as '?'.
std::string job_title(std::string_view name);

}  // namespace quorrinth
