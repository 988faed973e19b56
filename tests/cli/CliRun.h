#pragma once
// Runs the built relikto-cli (RELIKTO_CLI) in a shell, for the command-line tests.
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

}  // namespace testsupport
