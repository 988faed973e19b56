#pragma once
// Full Disk Access: no interface reports it, so it is decided by opening files the
// system protects, in order; the first decisive answer wins. Also the links into the
// system settings. Stateless; callable from any thread.
#include <optional>
#include <string>

namespace fundora {

enum class FullDiskAuthStatus { authorized = 0, denied = 1, notDetermined = 2 };
std::optional<FullDiskAuthStatus> fullDiskAuthStatusFromRaw(int raw);

// Anchors of the privacy settings pane.
enum class PrivacyPage {
    privacy, accessibility, allFiles, Assistive, Calendars, Camera, Contacts, Diagnostics, LinkedIn,
    LocationServices, Microphone, Reminders, SystemServices,
};
std::string rawValue(PrivacyPage page);

// What a probe found, and which protected file decided it.
struct FullDiskAccessProbe {
    FullDiskAuthStatus status = FullDiskAuthStatus::notDetermined;
    std::string file;  // the file that answered, as a path on the Mac volume; "" when none did
    int error = 0;     // the errno of a refusal (EPERM or EACCES); 0 otherwise
};

struct Permissions {
    // Opens (read-only, nothing read) Safari's CloudTabs.db and Bookmarks.plist in the
    // home, then the TCC database and the Time Machine preferences: authorized on the
    // first success, denied on EPERM/EACCES, else on to the next; notDetermined when
    // none answers.
    static FullDiskAuthStatus fullDiskAccessStatus();
    // The same probe, naming the file that answered.
    static FullDiskAccessProbe probeFullDiskAccess();
    // Whether the application may rely on Full Disk Access after this probe: authorized
    // always; notDetermined where the backend withholds nothing without a protected
    // file (see platform/FullDiskAccessBackend.h).
    static bool grantsFullDiskAccess(const FullDiskAccessProbe& probe);
    // The user's real home on the volume, ending in "/": from the password database
    // when sandboxed, else the process home.
    static std::string homeDirectory();
    static void openPrivacySettings(PrivacyPage page);
    static void openNotificationSettings();
};

}  // namespace fundora
