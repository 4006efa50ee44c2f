// Runs steps in a forked copy of the test process, for what the test process
// itself must not do: give up root, or mount file systems of its own.
#pragma once

#include <functional>

namespace korvale::test {

// The exit code of a child whose setting up the host did not allow.
constexpr int child_could_not_set_up = 255;
// The exit code of a child whose body let an exception out.
constexpr int child_raised = 254;

// Runs `body` in a child and returns what it returns (as an exit code 0..255),
// or -1 if the child died of a signal. The child never returns to the test.
int run_in_child(const std::function<int()>& body);

// Makes the calling process the unprivileged user and group 65534 (nobody), so
// that file modes apply to it. False if the host refuses.
bool become_nobody();

// The same for another unprivileged user and group id.
bool become_user(unsigned id);

// Gives the calling process mounts of its own, which vanish with it, and mounts
// a tmpfs with `options` on `folder`. False if the host does not allow it.
bool mount_private_tmpfs(const char* folder, const char* options);

}  // namespace korvale::test
