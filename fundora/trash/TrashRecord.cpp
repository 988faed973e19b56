#include "fundora/trash/TrashRecord.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "fundora/fs/BoundedFile.h"
#include "fundora/platform/AtomicFile.h"
#include "fundora/platform/UserDefaults.h"
#include "fundora/trash/TrashInfo.h"

namespace fundora::trash {
namespace {

constexpr const char* kHeader = "relikto-trash-run 1";

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

bool number(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

}  // namespace

std::string TrashRun::storedPath() { return platform::UserDefaults::configFolder() + "/last-trash-run"; }

std::string TrashRun::serialize() const {
    std::string out = std::string(kHeader) + "\n";
    out += std::string(source == platform::Source::thisComputer ? "this-computer" : "mac-volume") + "\t" +
           percentEncodePath(volumeRoot) + "\t" + percentEncodePath(home) + "\n";
    for (const auto& item : items) {
        const auto& id = item.identity;
        out += percentEncodePath(item.originalPath) + "\t" + percentEncodePath(item.trashedPath) + "\t" +
               (item.infoPath.empty() ? "-" : percentEncodePath(item.infoPath)) + "\t" + std::to_string(id.device) +
               "\t" + std::to_string(id.inode) + "\t" + std::to_string(id.type) + "\t" +
               (id.birth ? std::to_string(id.birth->seconds) + "." + std::to_string(id.birth->nanoseconds) : "-") +
               "\t" + std::to_string(item.size) + "\n";
    }
    return out;
}

std::optional<TrashRun> TrashRun::parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return std::nullopt;
    if (!std::getline(in, line)) return std::nullopt;
    auto place = fields(line);
    if (place.size() != 3 || (place[0] != "this-computer" && place[0] != "mac-volume")) return std::nullopt;
    TrashRun run;
    run.source = place[0] == "this-computer" ? platform::Source::thisComputer : platform::Source::macVolume;
    auto root = percentDecode(place[1]);
    auto home = percentDecode(place[2]);
    if (!root || !home) return std::nullopt;
    run.volumeRoot = *root;
    run.home = *home;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto f = fields(line);
        if (f.size() != 8) return std::nullopt;
        TrashedItem item;
        auto original = percentDecode(f[0]);
        auto trashed = percentDecode(f[1]);
        auto info = f[2] == "-" ? std::optional<std::string>("") : percentDecode(f[2]);
        std::uint64_t device = 0, inode = 0, type = 0, size = 0;
        if (!original || !trashed || !info || !number(f[3], device) || !number(f[4], inode) || !number(f[5], type) ||
            !number(f[7], size))
            return std::nullopt;
        item.originalPath = *original;
        item.trashedPath = *trashed;
        item.infoPath = *info;
        item.identity.device = device;
        item.identity.inode = inode;
        item.identity.type = static_cast<std::uint32_t>(type);
        if (f[6] != "-") {
            // Seconds may be negative (a birth time before 1970).
            const bool negative = f[6].front() == '-';
            const std::string birth = negative ? f[6].substr(1) : f[6];
            const std::size_t dot = birth.find('.');
            std::uint64_t seconds = 0, nanos = 0;
            if (dot == std::string::npos || !number(birth.substr(0, dot), seconds) || !number(birth.substr(dot + 1), nanos))
                return std::nullopt;
            const auto signedSeconds = static_cast<std::int64_t>(seconds);
            item.identity.birth =
                fs::BirthTime{negative ? -signedSeconds : signedSeconds, static_cast<std::uint32_t>(nanos)};
        }
        item.size = size;
        run.items.push_back(std::move(item));
    }
    return run;
}

std::optional<TrashRun> TrashRun::stored(std::string* error) {
    const fs::BoundedFile file = fs::readBoundedFile(storedPath());
    if (!file.ok()) {
        if (file.outcome != fs::BoundedFile::Outcome::missing && error) *error = storedPath() + " " + file.error;
        return std::nullopt;
    }
    const std::string& bytes = file.bytes;
    auto run = parse(bytes);
    if (!run && error) *error = storedPath() + ": not a record of a run";
    return run;
}

bool TrashRun::store(std::string* error) const {
    if (items.empty()) {
        if (::unlink(storedPath().c_str()) == 0 || errno == ENOENT) return true;
        if (error) *error = "could not remove " + storedPath() + ": " + std::strerror(errno);
        return false;
    }
    std::string why;
    if (platform::writeFileAtomically(storedPath(), serialize(), &why)) return true;
    if (error) *error = "could not save " + storedPath() + ": " + why;
    return false;
}

}  // namespace fundora::trash
