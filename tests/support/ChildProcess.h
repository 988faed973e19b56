#pragma once
// Runs a piece of a test in a forked child, for what must not touch the test process:
// dropping privileges, lowering limits, entering a private mount namespace.
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// Forks, runs `body` in the child and returns its exit status (nullopt when the child
// did not exit normally). The child exits with body()'s value without running atexit.
std::optional<int> runInChild(const std::function<int()>& body);

// The uid/gid tests drop to when they run as root ("nobody").
constexpr unsigned kUnprivilegedId = 65534;

}  // namespace testsupport

namespace testsupport {

// Runs `body` in a child process as an unprivileged user, so that permissions apply
// even when the tests run as root: the folder `ownedTree` (and everything in it) is
// handed to that user first. Without root, the child keeps the current user.
std::optional<int> runUnprivileged(const std::string& ownedTree, const std::function<int()>& body);

}  // namespace testsupport

namespace testsupport {

// In a child: enters a private mount namespace (as root directly, otherwise inside a new
// user namespace mapping the current user to root) with every mount made private, so
// that mounts made afterwards vanish with the child. False where the machine refuses.
bool enterPrivateMounts();

}  // namespace testsupport
