#include "generator/run.hpp"

#include <string>

#include "generator/driver.hpp"

namespace quorrinth {

int run(Context& c, RunHost& host) {
    RunEnd end{0, {}, 0};
    bool early = false;
    host.start();
    try {
        generate(c);
        host.after_steps();
    } catch (const RunEnd& e) {
        end = e;
        early = true;
    }
    host.ending();
    c.console.present();
    host.restore(end, early);
    if (!end.message.empty()) host.error_line(end.message);
    const std::string& report = c.print_outcome.report;
    if (!report.empty() && (!host.has_display() || host.report_sheet_always())) host.error_line(report);
    if (const char* problem = host.output_problem()) {
        host.error_line(std::string("quorrinth: standard output ") + problem);
        if (end.status == 0) end.status = 1;
    }
    host.before_exit(end);
    if (end.signal != 0) host.end_by_signal(end.signal);
    return end.status;
}

}  // namespace quorrinth
