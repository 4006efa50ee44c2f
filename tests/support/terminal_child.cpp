#include "support/terminal_child.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace korvale::test {

namespace {

// Reads the terminal until the child has closed it; false when the time ran out.
bool drain_until_closed(int terminal, std::string& output,
                        std::chrono::steady_clock::time_point deadline) {
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) return true;  // EIO: the last writer has gone
        output.append(buffer, static_cast<size_t>(got));
    }
    return false;
}

}  // namespace

ChildOutcome run_in_terminal_child(const std::function<int()>& body, std::chrono::seconds limit) {
    int terminal = -1, child_side = -1;
    if (openpty(&terminal, &child_side, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(terminal);
        dup2(child_side, STDERR_FILENO);
        close(child_side);
        int code = 1;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    close(child_side);
    ChildOutcome outcome;
    if (!drain_until_closed(terminal, outcome.terminal_output,
                            std::chrono::steady_clock::now() + limit))
        kill(pid, SIGKILL);
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

}  // namespace korvale::test
