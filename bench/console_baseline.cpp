// The least a console program does: one line on standard output. The
// benchmark sets the Windows build's start-up against this one's.
#include <cstdio>

int main() {
    std::puts("ready");
    return 0;
}
