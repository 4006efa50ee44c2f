#include "console/stream_display.h"

#include <unistd.h>

#include <cerrno>

#include "console/cp437.h"

namespace korvale {

bool StreamDisplay::present() {
    std::size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t n = write(fd_, pending_.data() + done, pending_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // a reader that went away takes nothing more
        done += static_cast<std::size_t>(n);
    }
    pending_.clear();
    return true;
}

void StreamDisplay::write_plain(std::string_view text) {
    pending_ += text;
    present();
}

void StreamDisplay::wrote(uint8_t code) {
    pending_ += cp437_utf8(code);
    at_line_start_ = false;
}

void StreamDisplay::line_ended() {
    pending_ += "\r\n";
    at_line_start_ = true;
}

// A new screen starts on a line of its own.
void StreamDisplay::cleared() {
    if (!at_line_start_) line_ended();
}

}  // namespace korvale
