/*
 * Keeps named settings suites, each a dictionary of property-list values loaded once from its own
 * file and rewritten whole on every change. Suites are shared through a process-wide registry
 * keyed by suite name and guarded by registryMutex, while each instance guards its own dictionary
 * with mutex_. The constructor calls load, which decides from what it finds whether the file may
 * ever be written later. set and remove change memory first and then call save while still holding
 * mutex_. Every typed reader goes through object and converts between bool, integer and double,
 * falling back to a neutral value.
 */
#include "fundora/settings/UserDefaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "fundora/fs/BoundedFile.h"
#include "fundora/settings/AtomicFile.h"
#include "fundora/platform/Diagnostics.h"

namespace fundora::platform {
namespace {

// The suite name that standard() asks for; like any suite name it becomes the file
// <folder>/<name>.plist.
constexpr const char* kStandardSuite = "com.relikto.Relikto";

// Guards both folderSlot and registry. configFolder takes it itself, and std::mutex is not
// recursive, so suite reads the folder before locking rather than while holding the lock.
std::mutex registryMutex;
// An empty value means no folder was set, and defaultFolder decides on each call.
std::string& folderSlot() {
    static std::string folder;
    return folder;
}
// One shared instance per suite name, so every caller of the same suite sees one dictionary and
// there is one writer of its file.
std::map<std::string, std::shared_ptr<UserDefaults>>& registry() {
    static std::map<std::string, std::shared_ptr<UserDefaults>> suites;
    return suites;
}

// XDG_CONFIG_HOME counts only when it is absolute; a relative or empty value falls back to HOME,
// and an unset or empty HOME to /tmp. For example, HOME=/home/u with no XDG value gives
// /home/u/.config/relikto.
std::string defaultFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/relikto";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config/relikto";
}

}  // namespace

// While no folder is set, the environment is read again on every call, so a changed
// XDG_CONFIG_HOME shows up in suites opened afterwards.
std::string UserDefaults::configFolder() {
    std::lock_guard lock(registryMutex);
    return folderSlot().empty() ? defaultFolder() : folderSlot();
}

// Clearing the registry makes later suite calls build fresh instances under the new folder;
// pointers handed out before keep working on their old files.
void UserDefaults::setConfigFolder(std::string folder) {
    std::lock_guard lock(registryMutex);
    folderSlot() = std::move(folder);
    registry().clear();
}

std::shared_ptr<UserDefaults> UserDefaults::standard() { return suite(kStandardSuite); }

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& name) {
    // The empty check must come first, because front() on an empty string is undefined. "a/b",
    // ".hidden" and "" all give nullptr, so no name leaves the folder or makes a hidden file.
    if (name.empty() || name.find('/') != std::string::npos || name.front() == '.') return nullptr;
    const std::string folder = configFolder();
    std::lock_guard lock(registryMutex);
    // operator[] inserts an empty pointer for a new name, and the next line fills it under the
    // lock, so each name's file is loaded at most once per registry.
    auto& slot = registry()[name];
    if (!slot) slot = std::make_shared<UserDefaults>(folder + "/" + name + ".plist");
    return slot;
}

// load runs before the object is shared. Its failures only lower writable_; none of them throws.
UserDefaults::UserDefaults(std::string filePath) : path_(std::move(filePath)) { load(); }

void UserDefaults::load() {
    const fs::BoundedFile file = fs::readBoundedFile(path_, PropertyList::kMaxBytes);
    using Outcome = fs::BoundedFile::Outcome;
    // A missing file leaves values_ empty and writable_ true, so the first save creates the file.
    if (file.outcome == Outcome::missing) return;  // nothing stored yet
    // Something we may not open, or that is not a settings file at all (a FIFO, a
    // device, a link, a file far too large), is someone's doing, not a broken file:
    // leave it alone and never write over it.
    if (!file.ok()) {
        writable_ = false;
        diagnostic("Settings file " + path_ + " could not be opened (it " + file.error +
                   "); it is left as it is and the settings start from their defaults");
        return;
    }
    // Only a parse whose root is a dictionary is accepted. A valid property list holding an array
    // is handled like a broken file.
    auto parsed = PropertyList::parse(file.bytes.data(), file.bytes.size());
    if (parsed && parsed->dict()) {
        values_ = *parsed->dict();
        return;
    }
    // Keep what cannot be read for a person to look at; never write over it.
    const std::string aside = path_ + ".corrupt-" + std::to_string(std::time(nullptr));
    // The time suffix keeps earlier aside copies apart. If the rename fails, the original stays in
    // place and writable_ is cleared, so save never writes over it.
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
        diagnostic("Settings file " + path_ + " could not be read; moved to " + aside + " and starting empty");
    } else {
        writable_ = false;
        diagnostic("Settings file " + path_ + " could not be read: " + std::strerror(errno));
    }
}

// Called by set and remove with mutex_ held, so values_ cannot change while it is serialized.
bool UserDefaults::save() {
    if (!writable_) {
        diagnostic("Settings not saved: " + path_ + " is kept as it was found");
        return false;
    }
    const std::string bytes = PropertyList::serialize(PlistValue(values_), PropertyList::Format::xml);
    // Preset so that an empty serialization, which skips the write, still reports a reason.
    std::string error = "nothing to write";
    if (!bytes.empty() && writeFileAtomically(path_, bytes, &error)) return true;
    diagnostic("Could not save settings to " + path_ + ": " + error);
    return false;
}

bool UserDefaults::isWritable() const {
    std::lock_guard lock(mutex_);
    return writable_;
}

// Returns a copy, so the caller can keep using it after the lock is released and other threads
// change the suite.
std::optional<PlistValue> UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// Numbers count as true when non-zero: 2 and 0.5 give true, 0 and 0.0 give false. Strings and
// other types give false.
bool UserDefaults::boolValue(const std::string& key) const {
    auto v = object(key);
    if (!v) return false;
    if (auto b = std::get_if<bool>(&v->value)) return *b;
    if (auto i = std::get_if<std::int64_t>(&v->value)) return *i != 0;
    if (auto d = std::get_if<double>(&v->value)) return *d != 0;
    return false;
}

std::int64_t UserDefaults::integer(const std::string& key) const {
    auto v = object(key);
    if (!v) return 0;
    if (auto i = std::get_if<std::int64_t>(&v->value)) return *i;
    // A double beyond about ±9.2e18 would overflow int64 when converted, so it gives 0. Inside
    // that range it is truncated toward zero: 3.9 gives 3 and -3.9 gives -3.
    if (auto d = std::get_if<double>(&v->value)) return *d >= -9.2e18 && *d <= 9.2e18 ? static_cast<std::int64_t>(*d) : 0;
    if (auto b = std::get_if<bool>(&v->value)) return *b ? 1 : 0;
    return 0;
}

double UserDefaults::doubleValue(const std::string& key) const {
    auto v = object(key);
    if (!v) return 0;
    if (auto d = std::get_if<double>(&v->value)) return *d;
    if (auto i = std::get_if<std::int64_t>(&v->value)) return static_cast<double>(*i);
    if (auto b = std::get_if<bool>(&v->value)) return *b ? 1 : 0;
    return 0;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->str()) return std::nullopt;
    return *v->str();
}

std::optional<PlistValue::Data> UserDefaults::data(const std::string& key) const {
    auto v = object(key);
    if (!v) return std::nullopt;
    if (auto d = std::get_if<PlistValue::Data>(&v->value)) return *d;
    return std::nullopt;
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& item : *v->array()) {
        // One element that is not a string rejects the whole array: {"a", 1} gives none, not
        // {"a"}.
        if (!item.str()) return std::nullopt;
        out.push_back(*item.str());
    }
    return out;
}

// A snapshot taken under the lock; keys added later are not in it.
std::vector<std::string> UserDefaults::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

bool UserDefaults::set(const std::string& key, PlistValue value) {
    std::lock_guard lock(mutex_);
    // The value stays in memory even when save fails; the false result only means the file was not
    // updated.
    values_[key] = std::move(value);
    return save();
}

bool UserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    // Removing an absent key changes nothing, so it answers true without writing, even for a suite
    // whose file is not writable.
    if (values_.erase(key) == 0) return true;
    return save();
}

}  // namespace fundora::platform
