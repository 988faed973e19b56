/*
 * Implements PlistValue's dictionary lookups and the PropertyList entry points. parse() sends
 * binary data to readBinaryPlist and decodes text to UTF-8. It then hands XML to libplist after a
 * nesting precheck, and anything else to readOpenStepPlist. convert() copies libplist's tree into
 * PlistValue, and the Owned guard frees the tree. The file readers open a descriptor and pass it
 * to readOpenFile, which reads a regular file whole and calls parse(). serialize() goes the other
 * way: build() makes a libplist tree, which plist_to_xml or plist_to_bin writes out.
 */
#include "fundora/plist/PropertyList.h"

#include <plist/plist.h>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "fundora/fs/UniqueFd.h"
#include "fundora/plist/BinaryPlistReader.h"
#include "fundora/plist/OpenStepPlistReader.h"
#include "fundora/plist/PlistText.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::platform {

const PlistValue* PlistValue::find(const std::string& key) const {
    const Dict* d = dict();
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

std::optional<std::string> PlistValue::string(const std::string& key) const {
    const PlistValue* v = find(key);
    if (!v || !v->str()) return std::nullopt;
    // Returns a copy of the string, not a reference into the dictionary.
    return *v->str();
}

namespace PropertyList {
namespace {

struct PlistFree {
    // Deleter for Owned: it frees the whole libplist tree, children included, when the pointer is
    // destroyed.
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Owned = std::unique_ptr<void, PlistFree>;

bool isBinary(const char* bytes, std::size_t size) {
    // Only the "bplist00" magic counts as binary; any other prefix is tried as text.
    return size >= 8 && std::memcmp(bytes, "bplist00", 8) == 0;
}

// XML starts with a declaration, a document type, a comment or the plist element; an
// old-style list starts with anything else ("<" alone opens its data values).
bool looksLikeXml(std::string_view text) {
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    const std::string_view rest = text.substr(start);
    // A leading "<" followed by anything else is not XML; e.g. "<0fbd>" at the top level goes to
    // the old-style reader.
    return rest.starts_with("<?") || rest.starts_with("<!") || rest.starts_with("<plist");
}

// libplist's XML reader recurses once per nesting level; refuse inputs whose
// <array>/<dict> nesting alone would exceed our depth before handing them over.
bool xmlNestingWithinLimit(const char* bytes, std::size_t size) {
    // The scan is purely textual: every "<array", "<dict", "</array" and "</dict" in the bytes
    // changes the count, with no XML parsing.
    int depth = 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        if (bytes[i] != '<') continue;
        const char* p = bytes + i + 1;
        std::size_t left = size - i - 1;
        bool closing = left > 0 && *p == '/';
        if (closing) { ++p; --left; }
        bool container = (left >= 5 && std::memcmp(p, "array", 5) == 0) ||
                         (left >= 4 && std::memcmp(p, "dict", 4) == 0);
        if (!container) continue;
        // "<array/>" and "<dict/>" open nothing.
        const char* end = static_cast<const char*>(std::memchr(p, '>', left));
        // Only the first ">" after the name is examined, so "<dict/>" is skipped while "<dict>"
        // adds one level.
        if (end && end > p && end[-1] == '/') continue;
        depth += closing ? -1 : 1;
        // Refused as soon as the running count passes kMaxDepth; e.g. 129 nested "<array>" tags
        // fail.
        if (depth > kMaxDepth) return false;
    }
    return true;
}

std::optional<PlistValue> convert(plist_t node, int depth) {
    // depth follows the nesting and bounds the recursion through arrays and dictionaries.
    if (!node || depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return PlistValue(b != 0);
        }
        case PLIST_UINT: {
            uint64_t n = 0;
            plist_get_uint_val(node, &n);
            return PlistValue(static_cast<std::int64_t>(n));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return PlistValue(d);
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // A date becomes seconds with the fraction in one double; e.g. sec 10 and usec 500000
            // give 10.5.
            return PlistValue(static_cast<double>(sec) + usec / 1e6);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            // The length comes from libplist, so embedded NUL bytes are kept; a null pointer gives
            // "".
            return PlistValue(std::string(text ? text : "", text ? length : 0));
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            return PlistValue(PlistValue::Data(bytes, bytes + (bytes ? length : 0)));
        }
        case PLIST_ARRAY: {
            PlistValue::Array out;
            uint32_t n = plist_array_get_size(node);
            out.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                auto item = convert(plist_array_get_item(node, i), depth + 1);
                // One child that cannot be converted, such as a UID, fails the whole array; the
                // dictionary case below does the same.
                if (!item) return std::nullopt;
                out.push_back(std::move(*item));
            }
            return PlistValue(std::move(out));
        }
        case PLIST_DICT: {
            PlistValue::Dict out;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            // When no iterator can be made, the dictionary is returned empty.
            if (!it) return PlistValue(std::move(out));
            bool ok = true;
            for (;;) {
                char* key = nullptr;
                plist_t child = nullptr;
                plist_dict_next_item(node, it, &key, &child);
                // A null key marks the end of iteration.
                if (!key) break;
                std::string name(key);
                // The key is copied before libplist's buffer for it is released.
                std::free(key);
                auto item = convert(child, depth + 1);
                if (!item) { ok = false; break; }
                out.emplace(std::move(name), std::move(*item));
            }
            // The iterator is freed both at the normal end and after a failed child.
            std::free(it);
            if (!ok) return std::nullopt;
            return PlistValue(std::move(out));
        }
        default:
            return std::nullopt;  // UID and unknown node kinds carry nothing we read
    }
}

plist_t build(const PlistValue& value) {
    return std::visit(
        [](const auto& v) -> plist_t {
            using T = std::decay_t<decltype(v)>;
            // An empty value builds nothing: at the top level serialize then returns "", and
            // inside an array or dictionary the member is left out.
            if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<T, bool>) return plist_new_bool(v ? 1 : 0);
            else if constexpr (std::is_same_v<T, std::int64_t>) return plist_new_uint(static_cast<uint64_t>(v));
            else if constexpr (std::is_same_v<T, double>) return plist_new_real(v);
            else if constexpr (std::is_same_v<T, std::string>) return plist_new_string(v.c_str());
            else if constexpr (std::is_same_v<T, PlistValue::Data>)
                return plist_new_data(reinterpret_cast<const char*>(v.data()), v.size());
            else if constexpr (std::is_same_v<T, PlistValue::Array>) {
                plist_t a = plist_new_array();
                for (const auto& item : v)
                    if (plist_t child = build(item)) plist_array_append_item(a, child);
                return a;
            } else {
                plist_t d = plist_new_dict();
                for (const auto& [key, item] : v)
                    if (plist_t child = build(item)) plist_dict_set_item(d, key.c_str(), child);
                return d;
            }
        },
        value.value);
}

}  // namespace

std::optional<PlistValue> parse(const char* bytes, std::size_t size) {
    // Null, empty or oversized input is refused before any decoding.
    if (!bytes || size == 0 || size > kMaxBytes) return std::nullopt;
    if (isBinary(bytes, size)) return readBinaryPlist(reinterpret_cast<const unsigned char*>(bytes), size, kMaxDepth);
    // Text forms: XML or old-style, in UTF-8 with or without a byte-order mark, or UTF-16.
    const std::optional<std::string> text = plisttext::decodedText(bytes, size);
    if (!text) return std::nullopt;
    if (!looksLikeXml(*text)) return readOpenStepPlist(*text, kMaxDepth);
    // Checked before libplist sees the text, because its XML reader recurses once per level.
    if (!xmlNestingWithinLimit(text->data(), text->size())) return std::nullopt;
    plist_t root = nullptr;
    // The cast to uint32_t is lossless because text is at most kMaxBytes (16 MiB) long.
    plist_from_memory(text->data(), static_cast<uint32_t>(text->size()), &root);
    // The tree is taken into Owned before the null check, so it is freed on every return path
    // after convert has copied it.
    Owned owned(root);
    if (!root) return std::nullopt;
    return convert(root, 0);
}

std::optional<PlistValue> readFile(const std::string& hostPath) {
    // With O_NONBLOCK, opening a FIFO for reading does not wait for a writer; readOpenFile then
    // refuses anything that is not a regular file.
    return readOpenFile(fs::UniqueFd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)));
}

std::optional<PlistValue> readVolumeFile(const std::string& hostPath) {
    return readOpenFile(openInVolume(hostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY));
}

std::optional<PlistValue> readVolumeFile(const std::string& volumeRoot, const std::string& hostPath) {
    return readOpenFile(openInVolume(volumeRoot, hostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY));
}

std::optional<PlistValue> readOpenFile(fs::UniqueFd fd) {
    if (!fd) return std::nullopt;
    struct stat st {};
    // fstat on the open descriptor checks the type of the file actually being read.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // Empty files are refused as well as oversized ones.
    if (st.st_size <= 0 || static_cast<std::size_t>(st.st_size) > kMaxBytes) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    // Reads until the size taken from fstat is filled or the file ends. EINTR is retried, and a
    // file that shrank meanwhile is parsed as far as it was read.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return parse(bytes.data(), bytes.size());
}

std::string serialize(const PlistValue& value, Format format) {
    Owned root(build(value));
    if (!root) return {};
    char* out = nullptr;
    uint32_t length = 0;
    // The output buffer comes from libplist; it is copied into a string and then freed with
    // std::free.
    if (format == Format::xml) plist_to_xml(static_cast<plist_t>(root.get()), &out, &length);
    else plist_to_bin(static_cast<plist_t>(root.get()), &out, &length);
    if (!out) return {};
    std::string text(out, length);
    std::free(out);
    return text;
}

}  // namespace PropertyList
}  // namespace fundora::platform
