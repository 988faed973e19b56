#pragma once
// The Flatpak applications running now for the user of the process context: every
// instance folder in <runtimeDir>/.flatpak/ holds an "info" key file whose
// [Application] "name" is the application's id. An instance whose "pid" file names a
// process that no longer exists has ended (Flatpak removes such folders only later);
// an instance without a readable "pid" counts as running.
//
// Read-only; links in the instance folders are not followed. Thread-safe.
#include <string>
#include <vector>

namespace fundora::flatpak {

struct RunningFlatpaks {
    // The ids of the running applications, each once, in listing order.
    static std::vector<std::string> ids();
    // The same below an explicitly named runtime folder.
    static std::vector<std::string> ids(const std::string& runtimeDir);
};

}  // namespace fundora::flatpak
