// Reading what lp says (why it failed, the id of the job it took, the
// state of its queue) and the lines for stderr made of it: pure functions
// of what was said and how lp ended.
#pragma once

#include <string>
#include <string_view>

#include "posix/child_job.hpp"

namespace quorrinth {

/// Returns the last line lp said that is not a warning ("lp: Warning -
/// ..."), trimmed, or "". A line too long for a notice is cut to its end,
/// which says what went wrong, after "...".
std::string last_error_line(const std::string& said);

/// Returns the job id in what lp said on taking the job ("request id is
/// office-17 (1 file(s))", in the user's language): the first word of the
/// form QUEUE-N outside a warning, or "".
std::string request_id(const std::string& said);

/// Returns the queue of a job id ("office" of "office-17").
std::string queue_of(const std::string& id);

/// Whether the options that `lpoptions -pQUEUE` lists say the queue is
/// stopped (printer-state=5): paused, it takes jobs and prints them once
/// resumed.
bool queue_paused(const std::string& options);

/// Returns the line for stderr about a sheet the spool took: the queue and
/// the job when lp named them, and that the queue is paused when it is.
std::string sent_report(const std::string& said, bool paused = false);

/// Returns `reason` with the package to install that would help ("...;
/// install the NAME package"), dropping a full stop that ended it.
std::string with_package_advice(std::string reason, std::string_view package);

/// Returns why lp (or another `program` run for a job), having ended by
/// itself as `end` says, failed: how it ended, whether it took the whole
/// sheet, and the last thing it said.
std::string failure_reason(const ChildEnd& end, std::string_view program = "lp");

}  // namespace quorrinth
