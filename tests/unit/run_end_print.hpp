// How a RunEnd shows in a failed expectation: its way, signal and message.
#pragma once

#include <ostream>

#include "console/run_end.hpp"

namespace quorrinth {

inline void PrintTo(const RunEnd& end, std::ostream* os) {
    switch (end.way()) {
    case RunEnd::Way::finished: *os << "finished"; break;
    case RunEnd::Way::kept_sheet: *os << "kept_sheet"; break;
    case RunEnd::Way::failed: *os << "failed"; break;
    case RunEnd::Way::interrupted: *os << "interrupted by signal " << end.signal(); break;
    case RunEnd::Way::wrong_command_line: *os << "wrong_command_line"; break;
    }
    if (!end.message().empty()) *os << ": \"" << end.message() << '"';
}

}  // namespace quorrinth
