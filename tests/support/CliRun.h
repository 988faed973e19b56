#pragma once
// Runs a command-line tool in a shell and collects its standard output and exit status
// (for the relikto-cli tests). Standard error is discarded.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

struct CliRun {
    int status = -1;
    std::string out;
};

// `command` is a shell command line (arguments quoted by the caller).
inline CliRun runCommand(const std::string& command) {
    CliRun r;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

}  // namespace testsupport
