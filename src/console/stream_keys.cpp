#include "console/stream_keys.h"

#include "console/fd_input.h"

namespace korvale {

StreamKeySource::StreamKeySource(int input_fd, int wake_fd)
    : input_fd_(input_fd), wake_fd_(wake_fd) {}

KeyText StreamKeySource::poll_key() {
    read_available();
    if (!have_bytes()) {
        if (ended_) throw InputEnded{};
        return {};
    }
    return KeyText(1, buffer_[next_++]);
}

void StreamKeySource::wait(int timeout_ms) {
    if (read_available() || timeout_ms == 0 || (ended_ && !have_bytes())) return;
    // While bytes already read wait to be handed out, the input is not
    // watched (a pipe with more in it would end every wait at once), so a
    // pause lets its time pass blocked; only a signal or the time ends it.
    wait_for_input(have_bytes() || ended_ ? -1 : input_fd_, wake_fd_, timeout_ms);
    read_available();
}

bool StreamKeySource::read_available() {
    if (have_bytes() || ended_ || !input_ready(input_fd_)) return false;
    const ReadOutcome outcome = read_input(input_fd_, buffer_.data(), buffer_.size());
    next_ = 0;
    end_ = outcome.count;
    ended_ = outcome.ended;
    return true;
}

}  // namespace korvale
