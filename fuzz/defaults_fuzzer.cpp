// libFuzzer target: a settings file of any content is read (or moved aside) without a
// crash, and every typed read of it gives a value.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fundora/platform/Diagnostics.h"
#include "fundora/settings/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        char path[] = "/tmp/relikto-defaults-fuzz-XXXXXX";
        fundora::platform::setDiagnosticSink([](std::string_view) {});
        return std::string(::mkdtemp(path));
    }();
    const std::string file = folder + "/suite.plist";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    fundora::platform::UserDefaults defaults(file);
    for (const auto& key : defaults.keys()) {
        (void)defaults.boolValue(key);
        (void)defaults.integer(key);
        (void)defaults.doubleValue(key);
        (void)defaults.stringArray(key);
    }
    // Whatever was moved aside is not needed again.
    std::string clean = "rm -f '" + folder + "'/suite.plist*";
    (void)!std::system(clean.c_str());
    return 0;
}
