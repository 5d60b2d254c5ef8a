// The title a print job carries, for the spool's lists, the printer's
// panel and the metadata of the PDF that a driver makes of a text job.
// The spool's text filter writes the title's bytes into the PDF as they
// are, where readers take them as PDFDocEncoding ("Zoë" reads "ZoÃ«"), and
// a printer's job language takes ASCII only: any byte above 127 comes out
// garbled there.
// So the title is the name in printable ASCII: letters with accents as
// their base letters ("Aël" as "Ael"), ligatures spelt out ("Æ" as "AE"),
// combining marks left out, and any other character as '?'.
#pragma once

#include <string>
#include <string_view>

namespace quorrinth {

std::string job_title(std::string_view name);

}  // namespace quorrinth
