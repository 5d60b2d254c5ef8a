// quorrinth in a web page: generates one character on the page's screen
// and hands its sheet to the browser.
#include "console/console.hpp"
#include "generator/driver.hpp"
#include "web/page.hpp"
#include "web/page_clock.hpp"
#include "web/page_keys.hpp"
#include "web/page_printer.hpp"
#include "web/page_screen.hpp"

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
    int status = 0;
    try {
        generate(context);
    } catch (const RunEnd& end) {
        status = end.status;
    }
    console.present();
    quorrinth_run_over();
    return status;
}
