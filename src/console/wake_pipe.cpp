#include "console/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/run_time_error.h"

namespace korvale {

WakePipe::WakePipe() {
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) throw RunTimeError(err::too_many_files);
    read_fd_ = ends[0];
    write_fd_ = ends[1];
}

WakePipe::~WakePipe() {
    close(read_fd_);
    close(write_fd_);
}

void WakePipe::notify() const {
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(write_fd_, &byte, 1);
    errno = saved_errno;
}

}  // namespace korvale
