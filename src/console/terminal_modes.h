// The terminal's modes while the game runs: raw input, no echo, no signals
// from keys, no output processing. What is needed to put the terminal back is
// prepared up front, so that a signal handler can restore it with write(2)
// and tcsetattr(3) alone.
#pragma once

#include <string>

namespace korvale {

class TerminalModes {
public:
    // Saves the modes of fd and switches it to raw mode. `restore_output` is
    // written to fd when the modes are put back (cursor shown, attributes reset).
    TerminalModes(int fd, std::string restore_output);
    ~TerminalModes();
    TerminalModes(const TerminalModes&) = delete;
    TerminalModes& operator=(const TerminalModes&) = delete;

    // Raw mode again, after the program was stopped and continued; async-signal-safe.
    static void reenter_raw();

    // Puts the saved modes back; safe to call more than once.
    void restore();

    // The same from a signal handler: async-signal-safe.
    static void restore_from_signal();
};

}  // namespace korvale
