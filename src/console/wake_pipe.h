// A self-pipe that signal handlers write to, so that a wait in poll() wakes up
// at once for Ctrl+Break, a resize or a hang-up.
#pragma once

namespace korvale {

class WakePipe {
public:
    static WakePipe& instance();

    int read_fd() const { return fds_[0]; }
    void wake() const;  // async-signal-safe
    void drain() const;

private:
    WakePipe();
    int fds_[2] = {-1, -1};
};

}  // namespace korvale
