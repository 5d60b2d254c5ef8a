// Stdin when it is a file or a pipe, which a wait cannot watch: a thread
// reads it and sets an event that a wait can take.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>

namespace quorrinth {

class ByteReader {
public:
    explicit ByteReader(HANDLE source);
    /// Returns the event that is set while bytes, or the end of input, wait
    /// to be taken.
    HANDLE ready() const { return shared_->ready; }
    /// Returns what has come since the last call; sets `ended` once input is
    /// over.
    std::string take(bool& ended);

private:
    // What the thread uses lives as long as it does: it ends with the
    // process, maybe blocked in a read.
    struct Shared {
        HANDLE ready = nullptr;
        std::mutex mutex;
        std::string bytes;
        bool ended = false;
    };
    static void run(Shared& shared, HANDLE source);

    std::shared_ptr<Shared> shared_;
};

}  // namespace quorrinth
