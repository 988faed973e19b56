/*
 * Desktop actions done by spawning helper programs. reveal asks the file manager over D-Bus
 * through gdbus, and if that fails opens the parent folder instead. open hands any URL to
 * xdg-open. run waits for each helper and throws its output away, so a helper counts as having
 * accepted only when it exited with status 0.
 */
#include "fundora/platform/Workspace.h"

#include "fundora/platform/Diagnostics.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <vector>

extern char** environ;

namespace fundora::platform::Workspace {
namespace {

// Runs a helper program and waits for it; true when it exited with status 0.
bool run(std::vector<std::string> argv) {
    std::vector<char*> args;
    // These pointers point into argv's own strings, which live until run returns.
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Helper output goes to /dev/null so that it does not mix into this process's output streams.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other failure counts as not accepted.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string fileUrl(const std::string& hostPath) {
    // Each byte outside letters, digits and "/-_.~" becomes %XX from its two nibbles: a space
    // gives "%20", and the UTF-8 bytes of "é" give "%C3%A9".
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : hostPath) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool reveal(const std::string& itemHostPath, const std::string& parentHostPath) {
    // The URL sits inside single quotes as a one-element array literal, and fileUrl
    // percent-encodes quotes, so the URL cannot close that literal early. The final empty argument
    // is the startup-id string that ShowItems takes.
    if (run({"gdbus", "call", "--session", "--timeout", "3", "--dest", "org.freedesktop.FileManager1",
             "--object-path", "/org/freedesktop/FileManager1", "--method",
             "org.freedesktop.FileManager1.ShowItems", "['" + fileUrl(itemHostPath) + "']", ""}))
        return true;
    if (open(fileUrl(parentHostPath))) return true;
    diagnostic("Could not show " + itemHostPath + " in a file manager");
    return false;
}

bool open(const std::string& url) {
    if (run({"xdg-open", url})) return true;
    diagnostic("No application could open " + url);
    return false;
}

Image iconForFile(const std::string& hostPath) { return Image::workspaceIcon(hostPath); }

}  // namespace fundora::platform::Workspace
