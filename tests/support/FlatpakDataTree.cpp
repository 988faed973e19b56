// FlatpakHome::dataTree: the folders a desktop application leaves in ~/.var/app/<id>.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "support/FlatpakHome.h"

namespace testsupport {

namespace {

// Writes the files of one folder, made once; names and sizes are derived from a running
// counter so that every application's tree differs but each run builds the same one.
class TreeWriter {
public:
    // The multiplier spreads consecutive variants apart; the +1 gives variant 0 the state 1 rather
    // than 0, which a xorshift step would keep at zero forever.
    explicit TreeWriter(unsigned variant) : state_(variant * 2654435761u + 1) {}

    // `count` files named by `name(k)` in `folder`, each of `bytes` or, when 0, of 1 to
    // 1,200 bytes.
    template <typename Name>
    void files(const std::string& folder, int count, Name name, std::size_t bytes = 0) {
        makeFolders(folder);
        // A fixed `bytes` skips the draw, so only files of random size advance the counter; names
        // and sizes share one sequence, and reordering any call in dataTree changes every later
        // name and size.
        for (int k = 0; k < count; ++k) write(folder + "/" + name(k), bytes ? bytes : 1 + next() % 1200);
    }
    void file(const std::string& path, std::size_t bytes) {
        // The parent is everything before the last '/': "<root>/cache/mesa_shader_cache/index"
        // makes "<root>/cache/mesa_shader_cache".
        makeFolders(path.substr(0, path.rfind('/')));
        write(path, bytes);
    }
    // A name that looks like a content hash, of `digits` hexadecimal digits.
    std::string hash(int digits) {
        std::string text;
        // Each draw adds eight hex digits and the excess is trimmed: 38 digits take five draws (40
        // digits) and keep the first 38.
        while (static_cast<int>(text.size()) < digits) {
            char part[9];
            std::snprintf(part, sizeof part, "%08x", next());
            text += part;
        }
        return text.substr(0, static_cast<std::size_t>(digits));
    }
    std::uint64_t written() const { return written_; }

private:
    // A xorshift step; the same starting state always yields the same sequence, which keeps each
    // variant's tree identical between runs.
    unsigned next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    void write(const std::string& path, std::size_t bytes) {
        // One shared 8,192-byte buffer backs every file, so any larger size is cut to 8,192, which
        // caps files at 8 KiB.
        static const std::string payload(8192, 'x');
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(payload.data(), static_cast<std::streamsize>(std::min(bytes, payload.size())));
        // Checked after writing, this catches a failed open as well as a short write, and stops
        // the build rather than counting a file that is not there.
        if (!out) throw std::runtime_error("cannot write " + path);
        // Counts each write call; this count is what dataTree returns.
        ++written_;
    }
    unsigned state_;
    std::uint64_t written_ = 0;
};

// Formats one int into a 64-byte buffer; snprintf truncates anything longer.
std::string numbered(const char* format, int k) {
    char text[64];
    std::snprintf(text, sizeof text, format, k);
    return text;
}

}  // namespace

std::uint64_t FlatpakHome::dataTree(const std::string& id, unsigned variant) const {
    const std::string root = appData(id);
    // The short name is the id's last dot component, lowercased: "org.example.Notes" gives
    // "notes"; an id without a dot is used whole, since npos plus one is 0.
    std::string app = id.substr(id.rfind('.') + 1);
    for (char& c : app) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    TreeWriter w(variant);
    w.file(root + "/.ld.so/ld.so.cache", 6000);

    const std::string cache = root + "/cache";
    // These name lambdas capture the writer and draw hashes from its counter between size draws,
    // so one sequence feeds both.
    w.files(cache + "/fontconfig", 11, [&](int) { return w.hash(32) + "-le64.cache-9"; });
    w.file(cache + "/mesa_shader_cache/index", 8192);
    for (int d = 0; d < 128; ++d)
        w.files(cache + "/mesa_shader_cache/" + numbered("%02x", d), 12, [&](int) { return w.hash(38); });
    const std::string http = cache + "/" + app + "/Cache/Cache_Data";
    w.files(http, 4, [](int k) { return numbered("data_%d", k); }, 8192);
    w.file(http + "/index", 4096);
    // Numbers start at 1: f_000001 to f_0004b0 for the 1,200 files.
    w.files(http, 1200, [](int k) { return numbered("f_%06x", k + 1); });
    // Entry 0 is "index" and the rest are hashed "<16 hex>_0" names, so js holds index plus 300
    // entries and wasm index plus 20.
    const auto codeCache = [&](int k) { return k ? w.hash(16) + "_0" : std::string("index"); };
    w.files(cache + "/" + app + "/Code Cache/js", 301, codeCache);
    w.files(cache + "/" + app + "/Code Cache/wasm", 21, codeCache);
    // index first, then data_0 to data_3.
    w.files(cache + "/" + app + "/GPUCache", 5,
            [](int k) { return k ? numbered("data_%d", k - 1) : std::string("index"); });
    w.files(cache + "/thumbnails/normal", 600, [&](int) { return w.hash(32) + ".png"; });
    w.files(cache + "/thumbnails/large", 50, [&](int) { return w.hash(32) + ".png"; });

    const std::string config = root + "/config";
    w.files(config + "/" + app, 20, [](int k) { return numbered("settings-%02d.json", k); });
    for (int e = 0; e < 10; ++e) {
        const std::string extension = config + "/" + app + "/extensions/" + numbered("extension-%02d", e);
        w.file(extension + "/manifest.json", 700);
        for (int m = 0; m < 2; ++m)
            w.files(extension + "/lib/" + numbered("module-%d", m) + "/src", 7,
                    [](int k) { return numbered("part%02d.js", k); });
    }
    w.file(config + "/dconf/user", 2048);
    w.file(config + "/pulse/cookie", 256);
    w.file(config + "/gtk-3.0/settings.ini", 120);

    const std::string data = root + "/data/" + app;
    const char* leveldbFiles[] = {"CURRENT", "LOCK", "LOG", "MANIFEST-000001"};
    // The first four files take leveldb's fixed names; the rest are 000004.ldb to 000029.ldb,
    // numbered by their index.
    w.files(data + "/IndexedDB/https_app.example.org_0.indexeddb.leveldb", 30,
            [&](int k) { return k < 4 ? std::string(leveldbFiles[k]) : numbered("%06d.ldb", k); });
    w.files(data + "/Local Storage/leveldb", 10, [](int k) { return numbered("%06d.log", k); });
    w.files(data + "/logs", 250, [](int k) { return numbered("main-%03d.log", k); });
    // The cast keeps the offset signed, from -2 to +2: variant%5 of 0 gives 30 files per folder, 2
    // gives 50 and 4 gives 70, so the 16 folders hold 480 to 1,120. With the other 4,200 files
    // fixed, totals run from 4,680 to 5,320, and any five consecutive variants average 5,000.
    const int perFolder = 50 + (static_cast<int>(variant % 5) - 2) * 10;
    for (int d = 0; d < 16; ++d)
        w.files(data + "/attachments/" + numbered("%x", d), perFolder, [&](int) { return w.hash(24); });
    w.files(data + "/databases", 5, [](int k) { return numbered("Databases-%d.db", k); });
    w.file(root + "/data/recently-used.xbel", 300);
    return w.written();
}

}  // namespace testsupport
