#include "support/piped_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace korvale::test {

PipedProgram::PipedProgram(const std::filesystem::path& directory, std::size_t kept_output,
                           const std::function<bool()>& before_exec)
    : kept_output_(kept_output) {
    ::signal(SIGPIPE, SIG_IGN);  // a program that has ended makes writes fail, not the test
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        ::dup2(to_child[0], STDIN_FILENO);
        ::dup2(from_child[1], STDOUT_FILENO);
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]})
            ::close(fd);
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        if (before_exec && !before_exec()) ::_exit(125);
        ::execl(KORVALE_BINARY, KORVALE_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    input_ = to_child[1];
    output_ = from_child[0];
    ::fcntl(input_, F_SETFL, O_NONBLOCK);
    ::fcntl(output_, F_SETFL, O_NONBLOCK);
}

PipedProgram::~PipedProgram() {
    end_input();
    if (running()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
    }
    ::close(output_);
}

bool PipedProgram::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (input_ < 0) return false;
        const ssize_t n = ::write(input_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;  // EPIPE: it stopped reading
        output();
        pollfd fds[2] = {{input_, POLLOUT, 0}, {output_, POLLIN, 0}};
        ::poll(fds, 2, 10);
    }
    return true;
}

void PipedProgram::end_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

bool PipedProgram::input_taken() {
    int waiting = 0;
    return input_ < 0 || (::ioctl(input_, FIONREAD, &waiting) == 0 && waiting == 0);
}

bool PipedProgram::wait_for_text(const std::string& text, int timeout_ms) {
    for (int waited = 0; output().find(text) == std::string::npos; waited += 5) {
        if (waited >= timeout_ms) return false;
        ::usleep(5000);
    }
    return true;
}

bool PipedProgram::running() {
    if (status_ != -1) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
    status_ = status;
    return false;
}

int PipedProgram::wait_exit(int timeout_ms) {
    for (int waited = 0; running(); waited += 5) {
        if (waited >= timeout_ms) return -1;
        output();
        ::usleep(5000);
    }
    output();
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
    return -1;
}

const std::string& PipedProgram::output() {
    char buffer[65536];
    for (ssize_t n; (n = ::read(output_, buffer, sizeof buffer)) > 0;) {
        text_.append(buffer, static_cast<std::size_t>(n));
        if (text_.size() > kept_output_) text_.erase(0, text_.size() - kept_output_);
    }
    return text_;
}

}  // namespace korvale::test
