#include "run/run.hpp"

#include "run/driver.hpp"

namespace quorrinth {

RunEnd run(Context& c, RunHost& host) {
    RunEnd end = RunEnd::finished();
    bool early = false;
    host.start();
    try {
        generate(c);
    } catch (const RunEnd& e) {
        end = e;
        early = true;
    }
    try {
        host.start_ending(early);
    } catch (const RunEnd& e) {  // a whole run, ended by a signal that came while the sheet printed
        end = e;
        early = true;
    }
    c.console.present();
    host.restore(end, early);
    std::vector<std::string> lines;
    if (!end.message().empty()) lines.push_back(end.message());
    if (c.print_outcome && !c.print_outcome->report().empty() && host.reports_where_sheet_went()) {
        lines.push_back(c.print_outcome->report());
    }
    if (const char* problem = host.output_problem()) {
        lines.push_back(std::string("quorrinth: standard output ") + problem);
        if (end.way() == RunEnd::Way::finished) end = RunEnd::failure();
    }
    if (end.way() == RunEnd::Way::finished && c.print_outcome && c.print_outcome->fate() == PrintOutcome::Fate::kept) {
        end = RunEnd::kept_sheet();
    }
    host.finish(end, lines);
    return end;
}

}  // namespace quorrinth
