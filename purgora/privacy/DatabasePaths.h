#pragma once
// Where Safari keeps its history database on the volume in force. Each value is
// computed once per process context (the context of a process is normally set once,
// at start-up; tests install several) and then reused. Thread-safe.
#include <string>

#include "fundora/Url.h"

namespace purgora {

struct DatabasePaths {
    struct Safari {
        static std::string folderPath();   // Library + "/Safari"
        static std::string historyPath();  // folderPath() + "/History.db"
        static fundora::Url historyUrl();  // Library, then "Safari", "History.db", looked up as a Mac would
    };
};

}  // namespace purgora
