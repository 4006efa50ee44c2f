// The real korvale binary with standard input and output on pipes (stream
// mode), fed and read step by step.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

namespace korvale::test {

class PipedProgram {
  public:
    // Starts the program in `directory`. Of its output only the last
    // `kept_output` bytes are kept. `before_exec` runs in the child right
    // before the program starts (to give up root, say); false stops the child.
    explicit PipedProgram(const std::filesystem::path& directory,
                          std::size_t kept_output = std::string::npos,
                          const std::function<bool()>& before_exec = {});
    ~PipedProgram();
    PipedProgram(const PipedProgram&) = delete;
    PipedProgram& operator=(const PipedProgram&) = delete;

    // Writes all of `bytes`, reading output meanwhile; false once the program
    // no longer reads its input.
    bool send(const std::string& bytes);
    // Closes standard input: the program sees the end of its input.
    void end_input();
    // Whether the program has taken every byte written so far from the pipe.
    bool input_taken();

    bool wait_for_text(const std::string& text, int timeout_ms = 5000);
    // Waits for the program to end; the exit code, or 128 + signal, or -1.
    int wait_exit(int timeout_ms = 5000);
    bool running();

    // Reads what has arrived; the output kept so far.
    const std::string& output();
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    int status_ = -1;
    std::size_t kept_output_;
    std::string text_;
};

}  // namespace korvale::test
