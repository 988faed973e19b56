/*
 * Writes desktop and browser artifacts below the fixture's home: thumbnails, plain or as PNGs
 * naming a source, Firefox and Chromium-family caches and lock links, and Trash items with their
 * records. png() assembles the minimal PNG bytes that thumbnailOf() writes, and deadPid() supplies
 * a pid for locks whose owner must not be running.
 */
#include "support/LinuxHome.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace testsupport {

std::string LinuxHome::thumbnail(const std::string& folder, int seed, std::uint64_t bytes) const {
    char digits[33];
    // The seed alone fixes the name: seed 10 gives 31 zeros and then "a", so distinct non-negative
    // seeds give distinct files.
    std::snprintf(digits, sizeof digits, "%032x", seed);
    const std::string path = at(".cache/thumbnails/" + folder + "/" + digits + ".png");
    writeFile(path, std::string(bytes, 't'));
    return path;
}

std::string LinuxHome::png(const std::vector<std::pair<std::string, std::string>>& chunks) {
    auto chunk = [](const std::string& type, const std::string& data) {
        const auto n = static_cast<std::uint32_t>(data.size());
        // The length is the data's size as four big-endian bytes: the 6 bytes of "pixels" give 00
        // 00 00 06. The CRC field is left as four zero bytes.
        std::string out{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
        return out + type + data + std::string(4, '\0');
    };
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    // IHDR has the right length of 13 bytes but all of them are zero.
    bytes += chunk("IHDR", std::string(13, '\0'));
    for (const auto& [type, data] : chunks) bytes += chunk(type, data);
    return bytes + chunk("IDAT", "pixels") + chunk("IEND", "");
}

std::string LinuxHome::thumbnailOf(const std::string& folder, int seed, const std::string& uri) const {
    // thumbnail() is called with 0 bytes only to get the path, which is then overwritten with the
    // PNG.
    const std::string path = thumbnail(folder, seed, 0);
    // The explicit lengths keep the NUL that separates each tEXt keyword from its value; a literal
    // without a length would end the string at that NUL.
    writeFile(path, png({{"tEXt", std::string("Thumb::URI\0", 11) + uri}, {"tEXt", std::string("Thumb::MTime\0", 13) + "1"}}));
    return path;
}

std::string LinuxHome::firefoxCache(const std::string& profile, const std::string& cache, std::uint64_t bytes,
                                    const std::string& cacheRoot) const {
    const std::string folder = at(cacheRoot + "/" + profile + "/" + cache);
    writeFile(folder + "/entries/0A1B", std::string(bytes, 'c'));
    return folder;
}

std::string LinuxHome::firefoxLock(const std::string& profile, pid_t pid, const std::string& profileRoot) const {
    const std::string folder = at(profileRoot + "/" + profile);
    makeFolders(folder);
    std::filesystem::create_symlink("127.0.1.1:+" + std::to_string(pid), folder + "/lock");
    return folder + "/lock";
}

std::string LinuxHome::chromiumCache(const std::string& browser, const std::string& profile, const std::string& cache,
                                     std::uint64_t bytes) const {
    const std::string folder = at(".cache/" + browser + "/" + profile + "/" + cache);
    writeFile(folder + "/data_0", std::string(bytes, 'c'));
    return folder;
}

std::string LinuxHome::chromiumLock(const std::string& browser, pid_t pid) const {
    const std::string folder = at(".config/" + browser);
    makeFolders(folder);
    std::filesystem::create_symlink("tester-host-" + std::to_string(pid), folder + "/SingletonLock");
    return folder + "/SingletonLock";
}

std::string LinuxHome::trashed(const std::string& name, std::uint64_t bytes, const std::string& deletionDate) const {
    const std::string item = at(".local/share/Trash/files/" + name);
    writeFile(item, std::string(bytes, 'd'));
    makeFolders(at(".local/share/Trash/info"));
    // The info folder is made even without a record, and the record's Path always names
    // /home/tester whatever the fixture's root.
    if (!deletionDate.empty())
        writeFile(at(".local/share/Trash/info/" + name + ".trashinfo"),
                  "[Trash Info]\nPath=/home/tester/" + name + "\nDeletionDate=" + deletionDate + "\n");
    return item;
}

pid_t LinuxHome::deadPid() {
    const pid_t child = ::fork();
    // The child exits at once, and waitpid reaps it, so the returned pid no longer names even a
    // zombie.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace testsupport
