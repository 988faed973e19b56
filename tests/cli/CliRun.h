#pragma once
// Runs the built relikto-cli (RELIKTO_CLI) in a shell, for the command-line tests.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

struct CliRun {
    int status = -1;
    std::string out;
};

// Runs relikto-cli with a shell-quoted argument string; standard error is discarded.
inline CliRun cli(const std::string& args, const std::string& prefix = "") {
    CliRun r;
    FILE* pipe = ::popen((prefix + " " RELIKTO_CLI " " + args + " 2>/dev/null").c_str(), "r");
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
    int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Whether anything (a link included) stands at a host path. The tests look at the disk
// itself, not through the library, whose volume is whatever context the last run installed.
inline bool exists(const std::string& hostPath) {
    struct stat st {};
    return ::lstat(hostPath.c_str(), &st) == 0;
}

}  // namespace testsupport
