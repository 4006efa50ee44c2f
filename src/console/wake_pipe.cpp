#include "console/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace korvale {

WakePipe& WakePipe::instance() {
    static WakePipe pipe;
    return pipe;
}

WakePipe::WakePipe() {
    if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
}

void WakePipe::wake() const {
    if (fds_[1] < 0) return;
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(fds_[1], &byte, 1);
}

void WakePipe::drain() const {
    char buffer[64];
    while (fds_[0] >= 0 && read(fds_[0], buffer, sizeof buffer) > 0) {
    }
}

}  // namespace korvale
