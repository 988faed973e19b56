#pragma once
// Diagnostics: one line of text about something that failed (a folder that could not
// be listed, an entry that could not be deleted). They go to standard output; a tool
// whose standard output carries data (relikto-cli --json) sends them elsewhere.
// Thread-safe.
#include <functional>
#include <string>
#include <string_view>

namespace fundora::platform {

void diagnostic(std::string_view line);
// Replaces where diagnostics go; an empty function restores standard output.
void setDiagnosticSink(std::function<void(std::string_view)> sink);

// Writes one line to the system log (syslog here; the unified log on macOS), for what
// the person should not see but an administrator may look for.
void systemLog(const std::string& message);

}  // namespace fundora::platform
