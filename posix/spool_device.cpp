#include "posix/spool_device.hpp"

#include <unistd.h>

#include <array>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <utility>
#include <vector>

#include "posix/file_maker.hpp"
#include "posix/job_title.hpp"
#include "posix/lp_replies.hpp"

namespace quorrinth {

namespace {

// The full path of the file `path`, which may be relative to the current
// folder; `path` itself when that folder cannot be told.
std::string full_path(const std::string& path) {
    if (path.starts_with('/')) return path;
    std::array<char, PATH_MAX> here{};
    if (::getcwd(here.data(), here.size()) == nullptr) return path;
    return std::string(here.data()) + "/" + path;
}

// Where a sheet that the spool did not take is kept, in this order.
std::vector<std::string> sheet_folders() {
    std::vector<std::string> folders = {""};
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') folders.emplace_back(home);
    const char* tmp = std::getenv("TMPDIR");
    folders.emplace_back(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    return folders;
}

}  // namespace

SpoolDevice::SpoolDevice(std::string destination, SignalWatch signals, int bound_ms, int grace_ms)
    : destination_(std::move(destination)), signals_(std::move(signals)), bound_ms_(bound_ms), grace_ms_(grace_ms) {}

void SpoolDevice::begin(std::string_view title) {
    (void)std::signal(SIGPIPE, SIG_IGN);  // lp may go away; its pipe then says EPIPE
    (void)std::signal(SIGCHLD, SIG_DFL);  // ignored, lp would be reaped unseen and its status lost
    title_ = title;
    bytes_.clear();
    outcome_ = {};
}

// Nothing goes to the spool until the sheet is complete: it gets the job
// in one go.
void SpoolDevice::put(unsigned char byte) { bytes_ += static_cast<char>(byte); }

PrintOutcome SpoolDevice::finish() {
    const LpResult job = run_lp({destination_, job_title(title_), bound_ms_, grace_ms_}, bytes_, signals_);
    outcome_ = {};
    if (job.printed) {
        outcome_.report = sent_report(job.said);
    } else {
        PosixFileMaker files;
        const KeptSheet kept = keep_sheet(files, sheet_folders(), '/', title_, bytes_);
        outcome_ = unprinted(kept, job.reason, bytes_, kept.kept() ? full_path(kept.path) : std::string());
    }
    outcome_.signal = job.signal;
    return outcome_;
}

}  // namespace quorrinth
