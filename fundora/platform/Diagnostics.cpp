/*
 * Sends each diagnostic line to the installed sink, or to standard output with a newline when none
 * is set. One mutex serializes writing and replacing the sink, so two sink calls never overlap.
 */
#include "fundora/platform/Diagnostics.h"

#include <syslog.h>

#include <cstdio>
#include <mutex>

namespace fundora::platform {
namespace {
std::mutex sinkMutex;
std::function<void(std::string_view)>& sink() {
    static std::function<void(std::string_view)> s;
    return s;
}
}  // namespace

void diagnostic(std::string_view line) {
    // The sink runs with the lock held, so it must not call diagnostic() or setDiagnosticSink()
    // itself.
    std::lock_guard lock(sinkMutex);
    if (sink()) {
        sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void setDiagnosticSink(std::function<void(std::string_view)> s) {
    std::lock_guard lock(sinkMutex);
    sink() = std::move(s);
}

// The "%s" format keeps any '%' inside the message from being read as a directive.
void systemLog(const std::string& message) { ::syslog(LOG_ERR, "%s", message.c_str()); }

}  // namespace fundora::platform
