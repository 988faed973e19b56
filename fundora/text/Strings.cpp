/*
 * Holds the English text of each string table, looks keys up in it, and fills the %d and %@
 * placeholders of a pattern with arguments. english picks one of three static maps by table. L
 * returns the text found there, or the key itself when there is none. format then substitutes its
 * arguments in order. The maps are built once on first use, and their string_view keys and values
 * point into string literals, so they stay valid for the whole run of the program.
 */
#include "fundora/text/Strings.h"

#include <string_view>
#include <unordered_map>

namespace fundora::platform {
namespace {

using Table = std::unordered_map<std::string_view, std::string_view>;

// Returns a reference to a function-local static map, so callers never copy a table. The reference
// is valid for the rest of the program once this returns.
const Table& english(StringTable table) {
    // Each function-local static is initialised once, on the first call to english, and C++11
    // makes that initialisation thread-safe. A table holds just the keys written in it: a key
    // looked up in the wrong table is not found and comes back from L unchanged.
    static const Table foundation = {
        {"ALLOW", "Allow"},
    };
    // Texts of the scanning categories, their cautions and their details. Patterns with %@ or %d
    // are meant for format, which fills them in order of appearance. Pluralisation is not done
    // here: singular and plural are separate keys, such as AGE_MINUTE and AGE_MINUTES, and the
    // caller picks one before formatting. The same key may appear in another table with its own
    // text (PLACES is in both this table and app), and two keys may share a text, as RECYCLE_BIN
    // and DESKTOP_TRASH do. Lookups must therefore name the table.
    static const Table library = {
        // Privacy traces: categories, trace files and what their details count.
        {"OPERA_BROWSER", "Opera"},
        {"RECENT_ITEMS_LISTS", "Recent Items"},
        {"WHATSAPP", "WhatsApp"},
        {"HISTORY", "History"},
        {"ADDRESSES", "Addresses"},
        {"VISITS", "Visits"},
        {"DOWNLOADS", "Downloads"},
        {"SEARCH_TERMS", "Search Terms"},
        {"FAV_ICONS", "Favicons"},
        {"LOGIN_DATA", "Saved Logins"},
        {"WEB_DATA", "Web Data"},
        {"AUTOFILL", "Autofill Entries"},
        {"CONTACT_INFO_AUTOFILL", "Autofill Contacts"},
        {"CREDIT_CARDS_AUTOFILL", "Autofill Credit Cards"},
        {"MASKED_CREDIT_CARDS_AUTOFILL", "Autofill Masked Credit Cards"},
        {"KEYWORDS_AUTOFILL", "Search Engine Keywords"},
        {"TOP_SITES", "Top Sites"},
        {"DATABASE", "Database"},
        {"COOKIES", "Cookies"},
        {"DATA", "Browsing Data"},
        {"BOOKMARKS", "Bookmarks"},
        {"HISTORY_VISITS", "History Visits"},
        {"INPUT_HISTORY", "Typed Addresses"},
        {"ORIGINS", "Origins"},
        {"PLACES", "Places"},
        {"ICONS_TO_PAGES", "Icons of Pages"},
        {"ICON_HASHES", "Pages with Icons"},
        {"FORMS", "Forms"},
        {"DELETED_FORM_HISTORY", "Deleted Form History"},
        {"FORM_VALUES", "Form Values"},
        {"HISTORY_TO_SOURCES", "Form History Sources"},
        {"SOURCES", "Sources"},
        {"ITEMS", "Items"},
        {"TAGS", "Tags"},
        {"RECENTLY_CLOSED_TABS", "Recently Closed Tabs"},
        {"DOWNLOAD_HISTORY", "Download History"},
        {"FORM_DATA", "Form Data"},
        {"SEARCH_DESCRIPTIONS", "Search Descriptions"},
        {"OPEN_SEARCH_DESCRIPTIONS", "OpenSearch Descriptions"},
        {"WEBSITE_SPECIFIC_DESCRIPTIONS", "Website Search Descriptions"},
        {"RECENTLY_OPENED_APPLICATIONS", "Recently Opened Applications"},
        {"RECENTLY_OPENED_DOCUMENTS", "Recently Opened Documents"},
        {"RECENTLY_RESOLVED_HOSTS", "Recently Connected Servers"},
        {"REMNANTS", "Remnants"},
        {"REMNANTS_FINDER_DESC",
         "Containers and caches left behind by applications that are no longer installed."},
        // Why a remnant is offered, and when to look twice.
        {"REMNANT_REASON", "No installed application has the identifier %@"},
        {"CAUTION_SIMILAR_IDENTIFIER",
         "An installed application's identifier differs only in case or Unicode form (%@): it may still use this"},
        {"CAUTION_RECENTLY_CHANGED",
         "Changed within the last 24 hours: an application installed elsewhere may still be using it"},
        {"CAUTION_UNREADABLE_APPLICATION",
         "The application %@ could not be read: this may be its data"},
        {"CAUTION_APPLICATIONS_UNREADABLE",
         "Some applications on this volume could not be read: an installed application may own this"},
        {"CAUTION_KEEP_LIST_UNREADABLE",
         "The keep list could not be read (%@): it may keep this"},
        {"CAUTION_NO_APPLICATIONS_FOLDER",
         "No applications folder on this volume: installed applications cannot be recognised"},
        {"FLATPAK_REMNANTS", "Flatpak Leftovers"},
        {"FLATPAK_REMNANTS_FINDER_DESC",
         "Data in ~/.var/app of Flatpak applications that are no longer installed."},
        {"FLATPAK_REMNANT_REASON", "No installed Flatpak application has the id %@"},
        {"CAUTION_SIMILAR_FLATPAK_ID",
         "An installed Flatpak application's id differs only in case (%@): it may still use this"},
        {"CAUTION_FLATPAK_RUNNING", "An application with this id is running now"},
        {"CAUTION_FLATPAK_INSTALLATION_UNREADABLE",
         "A Flatpak installation could not be read: an application there may still be installed and use this"},
        {"READ_ONLY_VOLUME",
         "Nothing can be deleted here: %@ is on a file system mounted read-only"},
        {"LAST_CHANGED", "last changed %@"},
        {"LAST_CHANGED_FUTURE", "last changed at a time in the future"},
        {"AGE_NOW", "just now"},
        {"AGE_MINUTE", "%d minute ago"},
        {"AGE_MINUTES", "%d minutes ago"},
        {"AGE_HOUR", "%d hour ago"},
        {"AGE_HOURS", "%d hours ago"},
        {"AGE_DAY", "%d day ago"},
        {"AGE_DAYS", "%d days ago"},
        {"AGE_MONTH", "%d month ago"},
        {"AGE_MONTHS", "%d months ago"},
        {"AGE_YEAR", "%d year ago"},
        {"AGE_YEARS", "%d years ago"},
        // Cleanup categories of this computer.
        {"DESKTOP_THUMBNAILS", "Thumbnails"},
        {"DESKTOP_THUMBNAILS_DESC", "Previews of files the desktop makes again when it shows them."},
        {"DESKTOP_BROWSER_CACHES", "Browser Caches"},
        {"DESKTOP_BROWSER_CACHES_DESC",
         "Web pages, scripts and images that Firefox, Chromium and Chrome download again when needed."},
        {"DESKTOP_BROWSER_SKIPPED", "%@: profile %@ is in use by %@"},
        {"DESKTOP_BROWSER_RUNNING_PID", "a running browser (process %@)"},
        {"DESKTOP_BROWSER_MAY_RUN", "a browser that may be running (its lock could not be read)"},
        {"DESKTOP_FLATPAK_CACHES", "Flatpak Application Caches"},
        {"DESKTOP_FLATPAK_CACHES_DESC", "The cache folders of installed Flatpak applications."},
        {"CAUTION_FLATPAK_CACHE_CONTENT", "May hold offline content such as downloaded music"},
        {"DESKTOP_TRASH", "Trash"},
        {"DESKTOP_TRASH_DESC", "What was moved to the desktop's Trash. Emptying it is permanent."},
        {"DESKTOP_TRASH_REASON", "Moved to the Trash on %@"},
        {"DESKTOP_TRASH_NO_RECORD", "In the Trash without a record of where it came from"},
        {"DESKTOP_TRASH_ORPHANED_RECORD", "A record of the Trash whose item is gone"},
        {"DESKTOP_RECENTLY_USED", "Recently Used Files"},
        {"DESKTOP_ENTRIES", "Entries"},
        {"DESKTOP_CHROMIUM", "Chromium"},
        {"DESKTOP_TRACES_BROWSER_RUNNING", "in use by a running browser (process %@): not read"},
        {"DESKTOP_DELETED_THUMBNAILS", "Thumbnails of Deleted Files"},
        {"DESKTOP_THUMBNAILS_COUNT", "Thumbnails"},
        {"DESKTOP_RECENTLY_USED_SESSION",
         "Emptied in place; a desktop session running now may write back the entries it still holds"},
        {"DESKTOP_NOT_REGULAR_FILE", "not a regular file"},
        {"DESKTOP_LIST_UNREADABLE", "larger than 32 MB or not readable"},
        // Cleanup categories.
        {"MAPS_CACHE", "Maps Cache"},
        {"APPLE_MAPS_FINDER_DESC", "Map tiles and search suggestions that Maps downloads again when needed."},
        {"SUGGESTIONS", "Suggestions"},
        {"MUSIC_CACHE", "Music Cache"},
        {"APPLE_MUSIC_FINDER_DESC", "Cached data and album artwork that Music fetches again when needed."},
        {"ALBUM_COVER_CACHE", "Album Artwork Cache"},
        {"APPLE_TV_FINDER", "TV Cache"},
        {"APPLE_TV_FINDER_DESC", "Cached data of the TV app."},
        {"BRAVE_BROWSER", "Brave Browser"},
        {"BRAVE_FINDER_DESC", "The web cache of the Brave browser."},
        {"CHROME_BROWSER", "Google Chrome"},
        {"CHROME_FINDER_DESC", "The web and code caches of Google Chrome."},
        {"FACETIME_CACHE", "FaceTime Cache"},
        {"FACETIME_FINDER_DESC", "Data that FaceTime keeps in its container."},
        {"FIREFOX", "Firefox"},
        {"FIREFOX_FINDER_DESC", "The cache of every Firefox profile."},
        {"MAIL_ATTACHMENTS", "Mail Attachments"},
        {"MAIL_ATTACHMENTS_FINDER_DESC",
         "Attachments that Mail saved when you opened them; the messages keep their own copies."},
        {"MESSAGES_CACHE", "Messages Cache"},
        {"MESSAGES_FINDER_DESC", "Data that Messages keeps in its container."},
        {"MESSENGER_CACHE", "Messenger Cache"},
        {"MESSENGER_FINDER_DESC", "Data that Messenger keeps in its container."},
        {"SAFARI", "Safari"},
        {"SAFARI_FINDER_DESC", "The web cache of Safari."},
        {"SPOTIFY_CACHE", "Spotify Cache"},
        {"SPOTIFY_FINDER_DESC", "Streamed music and browser data that Spotify downloads again when needed."},
        {"THUNDERBIRD", "Thunderbird"},
        {"THUNDERBIRD_FINDER_DESC", "The cache of Thunderbird."},
        {"WHATSAPP_CACHE", "WhatsApp Cache"},
        {"WHATSAPP_FINDER_DESC", "Caches, cookies and crash logs of WhatsApp."},
        {"XCODE_CACHE", "Xcode"},
        {"XCODE_FINDER_DESC", "Build products, device support files and archives of Xcode."},
        {"DERIVED_DATA", "Derived Data"},
        {"IOS_DEVICE_SUPPORT", "iOS Device Support"},
        {"ARCHIVES", "Archives"},
        {"SAVED_APPLICATION_STATES", "Saved Application States"},
        {"APPLICATION_STATES_FINDER_DESC", "Window states that applications restore when they start again."},
        {"APPLICATION_CRASHES", "Crash Reports"},
        {"CRASHES_FINDER_DESC", "Crash reports of applications and of the system."},
        {"VIVALDI", "Vivaldi"},
        {"OLD_APP_VERSIONS", "Old Application Versions"},
        {"OLD_VERSIONS_FINDER_DESC", "Earlier versions that applications keep inside their own bundle."},
        {"RECYCLE_BIN", "Trash"},
        {"RECYCLE_BIN_FINDER_DESC", "What you moved to the Trash."},
        {"USER_CACHE", "User Caches"},
        {"USER_CACHE_FINDER_DESC", "Cache folders of your applications, which they fill again when needed."},
        {"CACHE", "Cache"},
    };
    // Texts of the window: titles, buttons, prompts, the start choice and what a screen reader
    // reads out. As in the library table, a one-item form is a separate key. Some of those keys
    // still hold %d (DELETE_QUESTION_ONE), which the caller must fill, while ITEM_COUNT_ONE holds
    // the literal "1 item" and needs no argument; passing one is harmless, because format ignores
    // extra arguments.
    static const Table app = {
        {"TITLE", "Relikto"},
        {"HEADER", "Finds what removed applications left behind, and removes it."},
        {"SEARCHING", "Looking for leftovers of removed applications…"},
        {"CLEANING", "Deleting…"},
        {"SELECTED_FILES", "%d selected, %@"},
        {"SELECT_ALL", "Select All"},
        {"SHOW_PATHS", "Show Paths"},
        {"HIDE_PATHS", "Hide Paths"},
        {"UNSELECT_ALL", "Unselect All"},
        {"REFRESH", "Refresh"},
        {"DELETE_FILES", "Delete"},
        {"SHOW_IN_FINDER", "Show in File Manager"},
        {"NO_RESULTS", "Nothing left behind"},
        {"NO_FILTER_RESULTS", "No leftovers match the filter"},
        {"SIZE", "Size"},
        {"NAME", "Name"},
        {"PROMPT", "Grant Access"},
        {"WRONG_DIRECTORY_CHOSEN", "Wrong folder"},
        {"WRONG_DIRECTORY_CHOSEN_INFO",
         "Please choose exactly the folder the panel opens at, not a folder above or inside it."},
        {"LIBRARY", "Library"},
        {"LIBRARY_INFO", "Your Library folder holds the containers and caches of applications."},
        {"USER", "Home Folder"},
        {"USER_INFO", "Your home folder, where the Library folder lives."},
        {"APPLICATIONS", "Applications"},
        {"APPLICATIONS_INFO", "Relikto reads which applications are installed, so that their data is never offered."},
        {"APPLICATIONS_MISSING",
         "The Applications folder does not exist on this volume. The search goes on, but installed applications "
         "cannot be recognised: every row carries a caution and Select All ticks none."},
        {"FULL_DISK_ACCESS", "Full Disk Access"},
        {"FULL_DISK_ACCESS_INFO", "Needed on macOS 14 and later to look into the containers of other applications."},
        {"FULL_DISK_ACCESS_RESTART",
         "Turn on Relikto in the list, then quit and open Relikto again: the access counts from the next start."},
        {"GRANT_PERMISSION", "Grant"},
        // Full Disk Access on a Mac volume read here: only file permissions decide.
        {"FULL_DISK_ACCESS_READABLE", "Relikto can read the files macOS protects on this volume."},
        {"FULL_DISK_ACCESS_NOTHING_PROTECTED", "None of the files macOS protects is on this volume: nothing is withheld."},
        {"FULL_DISK_ACCESS_REFUSED",
         "Relikto may not read %@ (%@). Run Relikto as a user who may read the Mac user's files, or mount the "
         "volume with an owner mapping such as uid=, then check again."},
        {"CHECK_AGAIN", "Check Again"},
        // The start choice: what to clean.
        {"START_TITLE", "What should Relikto clean?"},
        {"START_THIS_COMPUTER", "This computer"},
        {"START_THIS_COMPUTER_INFO",
         "Data that removed Flatpak applications left in your home folder (~/.var/app)."},
        {"START_MAC_DISKS", "Mac disks mounted here"},
        {"START_NO_MAC_DISKS", "No Mac disk is mounted here."},
        {"START_CHOOSE_FOLDER", "Choose a folder…"},
        {"START_CHOOSE_FOLDER_INFO", "A Mac volume mounted or copied somewhere else."},
        {"START_READ_ONLY", "Mounted read-only: nothing can be deleted there"},
        {"START_LAST_USED", "Last used"},
        {"CHOOSE_VOLUME", "Choose"},
        {"START_WHICH_HOME", "%@ holds several users' homes. Whose leftovers should Relikto look for?"},
        {"START_MORE_HOMES", "More users have homes there; only the first are listed. Use relikto --root and --home for another."},
        {"NOT_A_MAC_VOLUME", "%@ holds no Mac volume: %@ (a Mac volume has Users/<name>/Library)"},
        // What a screen reader says about the window's controls, and the keyboard's questions.
        {"GRANT_PERMISSION_FOR", "Grant access to %@"},
        {"PERMISSION_CARD", "%@, %@"},
        {"PERMISSION_GRANTED", "granted"},
        {"PERMISSION_MISSING", "not granted"},
        {"PERMISSION_ABSENT", "not on this volume"},
        {"SHOW_ITEM_IN_FINDER", "Show %@ in the file manager, %@"},
        {"FILTER", "Filter leftovers by name"},
        {"SORT_BY", "Sort by"},
        {"LEFTOVERS", "Leftovers"},
        {"DELETE_QUESTION", "Delete %d items, %@?"},
        {"DELETE_QUESTION_ONE", "Delete %d item, %@?"},
        {"MOVE_QUESTION", "Move %d items to the Trash, %@?"},
        {"MOVE_QUESTION_ONE", "Move %d item to the Trash, %@?"},
        {"ALWAYS_KEEP", "Always Keep"},
        {"KEPT_OUT", "%d kept out"},
        {"KEPT_LIST", "Always kept"},
        {"KEPT_LIST_EMPTY", "Nothing is kept."},
        {"STOP_KEEPING", "Stop Keeping"},
        {"STOP_KEEPING_ENTRY", "Stop keeping %@"},
        {"KEEP_NOT_SAVED", "The keep list could not be saved: %@"},
        {"WHEN_DELETING", "When deleting"},
        {"DELETE_AT_ONCE", "Delete at once"},
        {"MOVE_TO_TRASH", "Move to the Trash"},
        {"MOVE_TO_TRASH_BUTTON", "Move to Trash"},
        {"MOVED_TO_TRASH", "%d moved to the Trash, %@"},
        {"UNDO", "Undo"},
        {"MOVING_TO_TRASH", "Moving to the Trash…"},
        {"UNDO_MOVE", "Undo: put back what was moved to the Trash"},
        {"NOT_PUT_BACK", "Could not put back %@: %@"},
        {"FOLDER_UP", "Enclosing folder"},
        {"FOLDERS", "Folders"},
        {"CHOOSE_FOLDER", "Choose a folder"},
        {"CURRENT_FOLDER", "Current folder"},
        // The window's own buttons: the folder dialog's and the alerts' dismissal.
        {"CANCEL", "Cancel"},
        {"OK", "OK"},
        // The places beside the leftovers: cleanup categories and privacy traces.
        {"PLACE_LEFTOVERS", "Leftovers"},
        {"PLACE_CLEANUP", "Cleanup"},
        {"PLACE_PRIVACY", "Privacy"},
        {"PLACES", "Places"},
        {"CLEANUP_HEADER", "Caches, logs and other data that applications make again when needed."},
        {"PRIVACY_HEADER", "Histories, cookies and saved form data that browsers and messengers keep."},
        {"SEARCHING_CLEANUP", "Looking for caches and clutter…"},
        {"SEARCHING_PRIVACY", "Looking for privacy traces…"},
        {"NO_CLEANUP_RESULTS", "Nothing to clean up"},
        {"NO_PRIVACY_RESULTS", "No privacy traces found"},
        {"ITEM_COUNT", "%d items"},
        {"ITEM_COUNT_ONE", "1 item"},
        {"GROUP_COUNT", "%d paths"},
        {"GROUP_COUNT_ONE", "1 path"},
        // What a category's search passed over on purpose ("Firefox: profile x is in use ...").
        {"SKIPPED_NOTE", "Skipped: %@"},
        {"SEVERITY_LOW", "low"},
        {"SEVERITY_MEDIUM", "medium"},
        {"SEVERITY_HIGH", "high"},
        {"SEVERITY_CRITICAL", "critical"},
        {"EXPAND", "Show items"},
        {"COLLAPSE", "Hide items"},
        {"CONFIRM_DELETE_TITLE", "Delete sensitive traces?"},
        {"CONFIRM_DELETE_INFO", "These will be deleted for good: %@."},
        {"CONFIRM_DELETE", "Delete"},
        // "SELECT_ALL" leaves the rows with a caution to the person.
        {"CAUTIONED_LEFT_UNTICKED", "%d with a caution left unticked"},
        {"TRACE_UNREADABLE", "Could not read %@: %@"},
        {"UNREADABLE_APPLICATION", "%d application could not be read: its data may be listed"},
        {"UNREADABLE_APPLICATIONS", "%d applications could not be read: their data may be listed"},
        {"UNREADABLE_FLATPAK_INSTALLATION",
         "%d Flatpak installation could not be read: its applications may still be installed"},
        {"UNREADABLE_FLATPAK_INSTALLATIONS",
         "%d Flatpak installations could not be read: their applications may still be installed"},
        // What a cleaning run could not delete.
        {"CLEANING_FAILURES", "Not everything could be deleted"},
        {"CLEANING_FAILURE_LEFT", "%@ left"},
        {"CLEANING_FAILURE_ROW", "Could not be deleted last time: %@"},
        {"DISMISS", "Dismiss"},
    };
    // Every enumerator of StringTable named in this switch returns its map directly. With no
    // default label, a compiler can warn when a new enumerator is added without a case here.
    switch (table) {
        case StringTable::foundation: return foundation;
        case StringTable::library: return library;
        case StringTable::app: return app;
    }
    // Reached only by a value that matches no case, such as an integer cast to StringTable. It
    // falls back to the app table, and the return also keeps every path of the function returning
    // a value.
    return app;
}

}  // namespace

// An unknown key is given back as it stands, so a missing entry shows its key on screen rather
// than an empty text: L(StringTable::app, "NOPE") gives "NOPE". The match is exact byte for byte,
// so case and spacing matter.
std::string L(StringTable table, std::string_view key) {
    const Table& t = english(table);
    auto it = t.find(key);
    // The result is copied into a std::string because, on a miss, the view refers to the caller's
    // key, which may not outlive the call.
    return std::string(it == t.end() ? key : it->second);
}

// Walks the pattern byte by byte and copies everything but placeholders. Each %d or %@ takes the
// next unused argument, whichever letter it is, so arguments must be given in the order their
// placeholders appear. Arguments left over are ignored. A placeholder with no argument left is
// kept as written, so a short argument list shows up in the text rather than crashing.
std::string format(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    // Index of the next argument not yet used; it only grows, one step per placeholder filled.
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A byte that is not % is copied. So is a lone % as the pattern's last byte, since no
        // letter follows it: format("100%", {}) gives "100%".
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        char spec = pattern[i + 1];
        // "%%" yields a single % and uses no argument; skipping the second % keeps it from
        // starting a placeholder of its own.
        if (spec == '%') {
            out += '%';
            ++i;
        } else if ((spec == 'd' || spec == '@') && next < args.size()) {
            const FormatArg& arg = args[next++];
            // The letter does not check the argument's type. An int64 argument is printed as
            // decimal digits even under %@, and any other argument is taken as a string, even
            // under %d: format("%d", {"x"}) gives "x".
            if (const auto* n = std::get_if<std::int64_t>(&arg)) out += std::to_string(*n);
            else out += std::get<std::string>(arg);
            // Skips the letter just consumed, so the loop's own increment moves past the whole
            // placeholder.
            ++i;
        } else {
            // Any other letter, such as %s, uses no argument. The % is copied here and the letter
            // on the next pass: format("%s", {"x"}) gives "%s" and leaves "x" unused.
            out += '%';
        }
    }
    return out;
}

}  // namespace fundora::platform
