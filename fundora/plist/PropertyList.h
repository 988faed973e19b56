#pragma once
// Property lists as plain values, read in every form macOS reads: XML (UTF-8 with or
// without a byte-order mark, or UTF-16 in either byte order), binary, and the old-style
// text form. XML is read and XML and binary are written through libplist; this adapter
// is the only place that calls it (its API changes between versions). Binary and
// old-style files are read by checked readers of our own, since libplist's binary
// reader aborts the process on some crafted files.
//
// Contract: parsing never throws and never crashes on hostile input. Inputs larger
// than kMaxBytes or nested deeper than kMaxDepth are refused. Thread-safe: no state.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fundora/fs/UniqueFd.h"

namespace fundora::platform {

struct PlistValue {
    using Data = std::vector<std::uint8_t>;
    using Array = std::vector<PlistValue>;
    using Dict = std::map<std::string, PlistValue>;

    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, Array, Dict> value;

    PlistValue() = default;
    template <typename T>
    PlistValue(T v) : value(std::move(v)) {}  // NOLINT: implicit on purpose, for literals in code
    PlistValue(const char* text) : value(std::string(text)) {}
    PlistValue(int v) : value(std::int64_t{v}) {}

    const Dict* dict() const { return std::get_if<Dict>(&value); }
    const Array* array() const { return std::get_if<Array>(&value); }
    const std::string* str() const { return std::get_if<std::string>(&value); }

    bool operator==(const PlistValue& other) const { return value == other.value; }

    // Dictionary member lookup; nullptr when this is not a dictionary or the key is absent.
    const PlistValue* find(const std::string& key) const;
    // The string under `key` of a dictionary; nullopt when absent or not a string.
    std::optional<std::string> string(const std::string& key) const;
};

namespace PropertyList {

inline constexpr std::size_t kMaxBytes = 16u * 1024u * 1024u;
inline constexpr int kMaxDepth = 128;

// Parses property-list bytes in any of the forms above. nullopt on anything malformed.
std::optional<PlistValue> parse(const char* bytes, std::size_t size);
// Reads and parses a regular file, refusing non-files and files over kMaxBytes. For
// this machine's own files (settings).
std::optional<PlistValue> readFile(const std::string& hostPath);
// As readFile for a file on the Mac volume: opened inside the volume root of the
// process context, or of `volumeRoot` (see VolumePath.h).
std::optional<PlistValue> readVolumeFile(const std::string& hostPath);
std::optional<PlistValue> readVolumeFile(const std::string& volumeRoot, const std::string& hostPath);
// As readFile for a file already open.
std::optional<PlistValue> readOpenFile(fs::UniqueFd fd);

enum class Format { xml, binary };
// Serialises a value; "" when libplist fails (for example an empty top-level value).
std::string serialize(const PlistValue& value, Format format);

}  // namespace PropertyList
}  // namespace fundora::platform
