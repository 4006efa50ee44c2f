#include "support/working_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace korvale::test {

WorkingDir::WorkingDir(const std::filesystem::path& folder)
    : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (previous_ < 0) throw std::runtime_error("cannot open the current directory");
    if (::chdir(folder.c_str()) != 0) {
        ::close(previous_);
        throw std::runtime_error("cannot change to " + folder.string());
    }
}

WorkingDir::~WorkingDir() {
    if (::fchdir(previous_) != 0)
        std::terminate();  // every later test would run in the wrong place
    ::close(previous_);
}

}  // namespace korvale::test
