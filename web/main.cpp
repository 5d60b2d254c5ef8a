// quorrinth in a web page: generates one character on the page's screen
// and hands its sheet to the browser; the page's New character button
// starts the program's run again.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "run/run.hpp"
#include "web/page.hpp"
#include "web/page_clock.hpp"
#include "web/page_keys.hpp"
#include "web/page_printer.hpp"
#include "web/page_screen.hpp"

namespace {

// The page's parts of the run: at the end it tells the page that the run
// is over, and whether it made a character and of what class, for the
// page's list of kept sheets. The page's screen shows where the sheet
// went, and it has no stderr for the lines.
class PageRun final : public quorrinth::RunHost {
public:
    explicit PageRun(const quorrinth::Record& record) : record_(record) {}
    bool reports_where_sheet_went() const override { return false; }
    void finish(const quorrinth::RunEnd& end, const std::vector<std::string>&) override {
        quorrinth_run_over(end.way() == quorrinth::RunEnd::Way::finished ? 1 : 0,
                           record_.class_text != nullptr ? record_.class_text : "");
    }

private:
    const quorrinth::Record& record_;
};

// One run, as a start of the program makes it: every object of it is
// its own, the generator seeded from the clock as the run goes.
quorrinth::RunEnd run() {
    using namespace quorrinth;
    quorrinth_run_begins(kSpecialKey);
    PageKeys keys;
    PageScreen page;
    // Stdout is the page's screen too, at the cursor.
    Console console(keys, &page, nullptr);
    PageClock clock;
    PagePrinter device;
    Record record;
    Context context{record, console, clock, device};
    PageRun host(record);
    return quorrinth::run(context, host);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quorrinth_new_run() { run(); }

// The page's run finishes or fails, nothing else: its printer always
// takes the sheet, and it has no signals and no command line.
int main() { return run().way() == quorrinth::RunEnd::Way::finished ? EXIT_SUCCESS : EXIT_FAILURE; }
