#include "console/terminal_keys.h"

#include <algorithm>

#include "console/fd_input.h"

namespace korvale {

namespace {
// Past this many waiting keys the rest stays in the terminal until the game
// catches up, so a flood of input cannot grow the queue without end.
constexpr size_t kQueueLimit = 4096;
constexpr int kReadsPerCall = 16;
}  // namespace

TerminalKeySource::TerminalKeySource(int terminal_fd, KeyWatcher& watcher, int wake_fd,
                                     const std::string& terminal_name)
    : terminal_fd_(terminal_fd), wake_fd_(wake_fd), watcher_(watcher), decoder_(terminal_name) {}

KeyText TerminalKeySource::poll_key() {
    take_input();
    if (queue_.empty()) {
        if (ended_) throw InputEnded{};
        return {};
    }
    KeyText key = std::move(queue_.front());
    queue_.pop_front();
    return key;
}

void TerminalKeySource::wait(int timeout_ms) {
    // Bytes read just now end the wait: they may hold a key the watcher acts on.
    if (take_input() || ended_ || timeout_ms == 0) return;
    if (decoder_.awaiting_rest()) {
        const int left = escape_time_left();
        timeout_ms = timeout_ms < 0 ? left : std::min(timeout_ms, left);
    }
    // With the queue full the terminal keeps its bytes, so they cannot wake
    // the wait; only a signal or the time can.
    const int input_fd = queue_.size() >= kQueueLimit ? -1 : terminal_fd_;
    wait_for_input(input_fd, wake_fd_, timeout_ms);
    take_input();
}

bool TerminalKeySource::take_input() {
    const bool read = read_available();
    decode_ready();
    return read;
}

bool TerminalKeySource::read_available() {
    char bytes[256];
    bool read = false;
    for (int reads = 0; reads < kReadsPerCall; ++reads) {
        if (ended_ || queue_.size() >= kQueueLimit || !input_ready(terminal_fd_)) return read;
        const ReadOutcome outcome = read_input(terminal_fd_, bytes, sizeof bytes);
        if (outcome.count > 0) {
            decoder_.push_bytes(bytes, outcome.count);
            last_bytes_at_ = Clock::now();
            decode_ready();
            read = true;
        }
        ended_ = outcome.ended;
        if (outcome.count == 0) return read || ended_;
    }
    return read;
}

void TerminalKeySource::decode_ready() {
    if (decoder_.awaiting_rest() && (ended_ || escape_time_left() == 0)) decoder_.flush();
    while (std::optional<KeyText> key = decoder_.next_key()) {
        KeyText kept = watcher_.filter(*key);
        if (!kept.empty()) queue_.push_back(std::move(kept));
    }
}

int TerminalKeySource::escape_time_left() const {
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_bytes_at_);
    return static_cast<int>(std::max<long long>(0, decoder_.wait_ms() - waited.count()));
}

}  // namespace korvale
