// A self-pipe: signal handlers write a byte to it so that a key wait blocked
// in poll() wakes at once.
#pragma once

namespace korvale {

class WakePipe {
  public:
    WakePipe();  // both ends non-blocking and closed on exec
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    // The end to hand to a key source.
    int read_fd() const { return read_fd_; }

    // Async-signal-safe; keeps errno. A full pipe already wakes the wait.
    void notify() const;

  private:
    int read_fd_ = -1;
    int write_fd_ = -1;
};

}  // namespace korvale
