#pragma once
// User defaults: small typed settings, kept per suite in a property-list file of the
// configuration folder ($XDG_CONFIG_HOME/relikto, else ~/.config/relikto) — never on
// the Mac volume being scanned.
//
// Contract: reads of absent keys or of values of another type give the neutral value
// (false, 0, 0.0, none). Every write replaces the file atomically (temporary file,
// fsync, rename), so a crash leaves the previous file whole; a write that could not be
// saved answers false (with a diagnostic) and the value stays in memory. A file that
// cannot be parsed is moved aside (renamed with ".corrupt-<time>"), a diagnostic is
// printed, and the suite starts empty. A file that exists but cannot be opened (no
// permission), or is no regular file (a FIFO, a device, a folder, a link: it is not
// followed) or is larger than PropertyList::kMaxBytes, is not corrupt: it is reported
// and left as it is, never waited on, read past the limit or written over; the suite
// then works from memory (defaults) and every write answers false.
// Thread-safe.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fundora/plist/PropertyList.h"

namespace fundora::platform {

class UserDefaults {
public:
    // The application's own suite.
    static std::shared_ptr<UserDefaults> standard();
    // A named suite ("com.example.suite"); nullptr when the name cannot be a file name.
    static std::shared_ptr<UserDefaults> suite(const std::string& name);
    // Where suites live; settable for tests (also forgets suites opened before).
    static std::string configFolder();
    static void setConfigFolder(std::string folder);

    // A suite kept in exactly this file.
    explicit UserDefaults(std::string filePath);

    bool boolValue(const std::string& key) const;
    std::int64_t integer(const std::string& key) const;
    double doubleValue(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    std::optional<PlistValue::Data> data(const std::string& key) const;
    // None when absent, not an array, or when any element is not a string.
    std::optional<std::vector<std::string>> stringArray(const std::string& key) const;
    std::optional<PlistValue> object(const std::string& key) const;
    std::vector<std::string> keys() const;

    // True when the change reached the file.
    bool set(const std::string& key, PlistValue value);
    bool remove(const std::string& key);
    // False when the file exists but could not be opened: writes stay in memory.
    bool isWritable() const;

    const std::string& path() const { return path_; }

private:
    void load();
    bool save();  // with mutex_ held

    const std::string path_;
    mutable std::mutex mutex_;
    PlistValue::Dict values_;
    bool writable_ = true;
};

}  // namespace fundora::platform
