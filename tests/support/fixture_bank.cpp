#include "support/fixture_bank.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace korvale::test {

namespace {

std::string fit(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

}  // namespace

std::string question_record(const FixtureQuestion& q) {
    return fit(q.line_1, 30) + fit(q.line_2, 30) + fit(q.line_3, 30) + fit(q.choice_a, 20) +
           fit(q.choice_b, 15) + fit(q.choice_c, 15) + std::string(1, q.answer_letter);
}

char numbered_answer(int n) {
    return "abc"[(n - 1) % 3];
}

std::string numbered_bank(int count) {
    std::string bank;
    for (int n = 1; n <= count; ++n) {
        bank += question_record({"Question " + std::to_string(n), "second line", "third line",
                                 "choice a", "choice b", "choice c", numbered_answer(n)});
    }
    return bank;
}

std::string progress_bytes(int16_t last_question) {
    const auto value = static_cast<uint16_t>(last_question);
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string run_piped(const std::string& directory, std::string_view input, int* exit_code) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        close(to_child[1]);
        close(from_child[0]);
        if (chdir(directory.c_str()) != 0) _exit(126);
        execl(KORVALE_BINARY, KORVALE_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    // The game reads as it goes; a writer thread is not needed for inputs this small.
    std::string_view left = input;
    while (!left.empty()) {
        const ssize_t n = write(to_child[1], left.data(), left.size());
        if (n <= 0) break;
        left.remove_prefix(static_cast<std::size_t>(n));
    }
    close(to_child[1]);
    std::string output;
    char buffer[65536];
    for (ssize_t n; (n = read(from_child[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    close(from_child[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (exit_code) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return output;
}

}  // namespace korvale::test
