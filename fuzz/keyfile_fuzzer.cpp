// libFuzzer target: the Flatpak key-file reader (installations.d files, instance info
// files) and the installation list built from it must neither crash nor hang on any
// bytes, and what they return must hold together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fundora/flatpak/FlatpakCatalogue.h"
#include "fundora/flatpak/KeyFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto file = fundora::flatpak::KeyFile::parse(text);
    for (const auto& group : file.groups()) {
        // A group name never spans lines: it was read from one.
        if (group.find('\n') != std::string::npos) std::abort();
        (void)file.value(group, "Path");
        (void)file.value(group, "name");
    }
    for (const auto& installation : fundora::flatpak::FlatpakCatalogue::parseInstallationConfig(std::string(text))) {
        // Only absolute paths name an installation.
        if (installation.path.empty() || installation.path.front() != '/') std::abort();
    }
    return 0;
}
