// What lp says, read: the line that says why it failed, the id of the job
// it took, the state of the queue that took it, and the words for standard
// error made of them. Pure functions of what was said and how lp ended.
#pragma once

#include <string>
#include <string_view>

namespace quorrinth {

// The last line lp said that is not a warning ("lp: Warning - ..."),
// trimmed, or "". A line too long for a notice is cut to its end, which
// says what went wrong, after "...".
std::string last_error_line(const std::string& said);

// The job id in what lp said on taking the job ("request id is office-17
// (1 file(s))", in the user's language): the first word of the form
// QUEUE-N that is not in a warning, or "".
std::string request_id(const std::string& said);

// The queue of a job id ("office" of "office-17").
std::string queue_of(const std::string& id);

// Whether the options that `lpoptions -pQUEUE` lists say the queue is
// stopped (printer-state=5): paused, it takes jobs and prints them once
// resumed.
bool queue_paused(const std::string& options);

// What standard error says of a sheet the spool took: the queue and the
// job when lp said them, and that the queue is paused when it is.
std::string sent_report(const std::string& said, bool paused = false);

// `reason` with the package to install that would help: "...; install
// the NAME package", with no full stop of the reason's before the ';'.
std::string with_package_advice(std::string reason, std::string_view package);

// Why lp (or another `program` run for a job) failed, from its wait
// status, whether it took the whole sheet, and what it said last.
std::string failure_reason(int status, bool took_all, const std::string& said, std::string_view program = "lp");

}  // namespace quorrinth
