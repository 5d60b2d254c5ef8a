// A preloaded stand-in for fsync that waits at a gate first, so that a
// test can act while the program has written a file but not yet put it
// in its place. The gate is the fifo that QUORRINTH_FSYNC_GATE names: the
// test knows the program waits there once it can open the fifo for
// writing, and lets it go with a byte.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" int fsync(int fd) {
    if (const char* gate = std::getenv("QUORRINTH_FSYNC_GATE")) {
        const int way = open(gate, O_RDONLY | O_CLOEXEC);
        if (way >= 0) {
            char byte = 0;
            while (read(way, &byte, 1) < 0 && errno == EINTR) {}
            close(way);
        }
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}
