#include "windows/byte_reader.hpp"

#include <thread>

namespace quorrinth {

ByteReader::ByteReader(HANDLE source) : shared_(std::make_shared<Shared>()) {
    shared_->ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread([shared = shared_, source] { run(*shared, source); }).detach();
}

std::string ByteReader::take(bool& ended) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    std::string out;
    out.swap(shared_->bytes);
    ended = shared_->ended;
    if (!ended) ResetEvent(shared_->ready);
    return out;
}

void ByteReader::run(Shared& shared, HANDLE source) {
    char buf[4096];
    for (;;) {
        DWORD n = 0;
        const bool ok = ReadFile(source, buf, sizeof buf, &n, nullptr) != 0;
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (!ok || n == 0) {
            shared.ended = true;
            SetEvent(shared.ready);
            return;
        }
        shared.bytes.append(buf, n);
        SetEvent(shared.ready);
    }
}

}  // namespace quorrinth
