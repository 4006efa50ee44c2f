// Makes a folder the current directory for the life of the object and goes
// back to the previous one afterwards (the current directory is process-wide).
#pragma once

#include <filesystem>

namespace korvale::test {

class WorkingDir {
  public:
    explicit WorkingDir(const std::filesystem::path& folder);
    ~WorkingDir();
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

  private:
    int previous_;  // a handle on the previous directory: it works even if that one was renamed
};

}  // namespace korvale::test
