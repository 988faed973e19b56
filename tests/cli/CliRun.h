#pragma once
// Runs the relikto-cli executable from a test and collects what it printed.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace clitest {

struct CliRun {
    int status = -1;
    std::string out;
};

// Runs relikto-cli with a shell-quoted argument string; standard error is discarded.
// `prefix` goes before the command (a wrapper, or "cd DIR &&").
inline CliRun cli(const std::string& args, const std::string& prefix = "") {
    CliRun r;
    FILE* pipe = ::popen((prefix + " " RELIKTO_CLI " " + args + " 2>/dev/null").c_str(), "r");
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
    int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

inline bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace clitest
