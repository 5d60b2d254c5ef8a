// quorrinth in a web page: generates one character on the page's screen
// and hands its sheet to the browser; the page's New character button
// starts the program's run again.
#include <emscripten/emscripten.h>

#include "console/console.hpp"
#include "generator/driver.hpp"
#include "web/page.hpp"
#include "web/page_clock.hpp"
#include "web/page_keys.hpp"
#include "web/page_printer.hpp"
#include "web/page_screen.hpp"

namespace {

// One run, as a start of the program makes it: every object of it is
// its own, the generator seeded from the clock as the run goes.
int run() {
    using namespace quorrinth;
    quorrinth_run_begins();
    PageKeys keys;
    PageScreen page;
    // Standard output is the page's screen too, at the cursor.
    Console console(keys, &page, nullptr);
    PageClock clock;
    PagePrinter device;
    Printer printer(device);
    Record record;
    Context context{record, console, clock, printer};
    int status = 0;
    try {
        generate(context);
    } catch (const RunEnd& end) {
        status = end.status;
    }
    console.present();
    quorrinth_run_over(status == 0 ? 1 : 0);
    return status;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quorrinth_new_run() { run(); }

int main() { return run(); }
