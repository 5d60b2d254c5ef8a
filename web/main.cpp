// quorrinth in a web page: generates one character on the page's screen
// and hands its sheet to the browser.
#include <string_view>

#include "console/console.hpp"
#include "generator/run.hpp"
#include "web/page.hpp"
#include "web/page_clock.hpp"
#include "web/page_keys.hpp"
#include "web/page_printer.hpp"
#include "web/page_screen.hpp"

namespace {

// The page's parts of the run's end: the page is told that the run is
// over; it has no standard error to show, and its screen shows where the
// sheet went.
class PageRun final : public quorrinth::RunHost {
public:
    void restore(quorrinth::RunEnd&, bool) override { quorrinth_run_over(); }
    void error_line(std::string_view) override {}
    bool has_display() const override { return true; }
};

}  // namespace

int main() {
    using namespace quorrinth;
    PageKeys keys;
    PageScreen page;
    // Standard output is the page's screen too, at the cursor.
    Console console(keys, &page, nullptr);
    PageClock clock;
    PagePrinter device;
    Record record;
    Context context{record, console, clock, device};
    PageRun host;
    return quorrinth::run(context, host);
}
