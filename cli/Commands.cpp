#include "Commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "CleanReport.h"
#include "JsonStream.h"
#include "Plan.h"
#include "Session.h"
#include "Undo.h"
#include "Text.h"
#include "fundora/Directory.h"
#include "fundora/IO.h"
#include "fundora/Path.h"
#include "fundora/platform/Diagnostics.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/volume/Unicode.h"
#include "fundora/fs/ReadOnlyMount.h"
#include "fundora/keep/KeepList.h"
#include "fundora/volumes/VolumeHomes.h"
#include "purgora/finders/LeftoverNotes.h"

namespace relikto::cli {
namespace {

using Item = std::shared_ptr<purgora::CleanerItem>;
// Keys stay in the documented order.
using json = nlohmann::ordered_json;

bool progressWanted() { return ::isatty(STDERR_FILENO) == 1; }

std::string trimSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Lexically absolute and normalised: "./x/../y/" -> "<cwd>/y".
std::string absolutePath(const std::string& path);

// Sets the process context for this computer; false (with a message) when unusable.
bool useThisComputer(const VolumeOptions& options) {
    if (!options.root.empty() && absolutePath(options.root) != "/") {
        std::cerr << "relikto-cli: --this-computer cleans this computer; it takes no --root\n";
        return false;
    }
    const std::string home = options.home.empty() ? "" : absolutePath(options.home);
    struct stat st {};
    if (!home.empty() && (::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        std::cerr << "relikto-cli: the home " << printable(home) << " is not a folder\n";
        return false;
    }
    const std::string systemRoot = absolutePath(options.systemRoot.empty() ? "/" : options.systemRoot);
    if (::stat(systemRoot.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::cerr << "relikto-cli: the system root " << printable(systemRoot) << " is not a folder\n";
        return false;
    }
    fundora::platform::install(fundora::platform::ProcessContext::thisComputer(home, systemRoot));
    fundora::platform::setDiagnosticSink([](std::string_view line) { std::cerr << line << '\n'; });
    return true;
}

// Sets the process context for the volume; false (with a message) when unusable.
bool useVolume(const VolumeOptions& options) {
    if (options.thisComputer) return useThisComputer(options);
    if (!options.systemRoot.empty() && absolutePath(options.systemRoot) != "/") {
        std::cerr << "relikto-cli: --system-root names this computer's system folders; it needs --this-computer\n";
        return false;
    }
    // Absolute, so that the paths a scan prints are accepted back as they stand.
    const std::string root = absolutePath(options.root.empty() ? "/" : options.root);
    struct stat st {};
    // The root is the user's own choice on this machine: a link to it is fine.
    if (::stat(root.c_str(), &st) != 0) {
        std::cerr << "relikto-cli: the volume root " << printable(root) << " cannot be used: " << std::strerror(errno)
                  << '\n';
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        std::cerr << "relikto-cli: the volume root " << printable(root) << " is not a folder\n";
        return false;
    }
    auto context = fundora::platform::ProcessContext::fromEnvironment(root);
    if (!options.home.empty()) {
        std::string home = trimSlashes(options.home);
        // A home given as a host path inside the root is taken as the volume path it is.
        if (root != "/" && home.rfind(root + "/", 0) == 0) home = home.substr(root.size());
        context.processHome = home;
    } else if (root != "/") {
        // Another volume is looked at for one of its own users, never for this one.
        const auto homes = fundora::volumes::homesOn(root);
        if (homes.empty()) {
            std::cerr << "relikto-cli: " << printable(root) << " holds no Mac volume: " << homes.refusalText()
                      << '\n';
            return false;
        }
        if (homes.names.size() > 1) {
            std::cerr << "relikto-cli: the volume at " << printable(root)
                      << " holds several homes; choose one with --home:\n";
            for (const auto& name : homes.names) std::cerr << "  --home " << printable("/Users/" + name) << '\n';
            if (homes.more) std::cerr << "  (and more)\n";
            return false;
        }
        context = fundora::volumes::contextForHome(root, homes.names.front());
    }
    fundora::platform::install(context);
    // Library diagnostics must not mix with the data on standard output.
    fundora::platform::setDiagnosticSink([](std::string_view line) { std::cerr << line << '\n'; });
    return true;
}

std::string kindName(const purgora::CleanerItem& item) {
    // This computer's finders name their kind ("Flatpak", "Snap"): written in lower case.
    if (!item.kind.empty()) {
        std::string name = item.kind;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }
    return purgora::RemnantsFinder::kindOf(item) == purgora::RemnantsFinder::Kind::container ? "container" : "cache";
}

// Only the rows of the kinds asked for (all when none is).
void keepKinds(std::vector<Item>& items, const std::vector<std::string>& kinds) {
    if (kinds.empty()) return;
    std::erase_if(items, [&](const Item& i) {
        const std::string kind = kindName(*i);
        return std::find_if(kinds.begin(), kinds.end(), [&](std::string k) {
                   for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                   return k == kind;
               }) == kinds.end();
    });
}

bool knownSort(const std::string& by) { return by == "size" || by == "name" || by == "age"; }

// `by` is one of knownSort's.
void sortItems(std::vector<Item>& items, const std::string& by) {
    if (by == "name")
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return fundora::platform::Unicode::compare(a->name(), b->name()) < 0;
        });
    else if (by == "age")  // longest unchanged first; an unknown time last
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            const auto key = [](const Item& i) { return i->lastModified > 0 ? i->lastModified : INT64_MAX; };
            return key(a) < key(b);
        });
    else {
        // Each size read once: a comparison then touches no item.
        std::vector<std::pair<std::uint64_t, Item>> bySize;
        bySize.reserve(items.size());
        for (auto& i : items) bySize.emplace_back(i->size(), std::move(i));
        std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t k = 0; k < items.size(); ++k) items[k] = std::move(bySize[k].second);
    }
}

std::uint64_t total(const std::vector<Item>& items) {
    std::uint64_t sum = 0;
    for (const auto& i : items) sum += i->size();
    return sum;
}

std::string shownPath(const purgora::CleanerItem& item) { return escapeInvalidUtf8(item.url->url.path); }

// One row of --json, written in place: the further files a row stands for (an AppImage
// integration's icons and file types) are deleted with it, so always shown with it.
void writeItem(JsonWriter& out, const purgora::CleanerItem& item) {
    out.beginObject();
    out.key("name");
    out.name(item.name());
    out.key("path");
    out.name(item.url->url.path);
    out.key("size");
    out.number(std::uint64_t{item.size()});
    out.key("sizeText");
    out.string(fundora::IO::sizeString(item.size()));
    out.key("kind");
    out.string(kindName(item));
    out.key("identity");
    writeIdentity(out, item.url->identity);
    out.key("identifier");
    out.name(item.identifier);
    out.key("reason");
    out.name(item.reason);
    out.key("lastModified");
    if (item.lastModified > 0) out.string(isoTimeUtc(item.lastModified));
    else out.null();
    out.key("caution");
    if (item.caution) out.name(*item.caution);
    else out.null();
    out.key("alsoDeleted");
    out.beginArray();
    for (const auto& sub : item.suburls) out.name(sub->url.path);
    out.endArray();
    out.endObject();
}

// The same row as a value, for the documents written whole: one spelling of a row.
json itemJson(const Item& item) {
    std::string text;
    JsonWriter out(text, 0);
    writeItem(out, *item);
    return json::parse(text);
}

json keptJson(const std::vector<purgora::KeptFinding>& kept) {
    json rows = json::array();
    for (const auto& k : kept)
        rows.push_back({{"identifier", escapeInvalidUtf8(k.identifier)},
                        {"keptBy", escapeInvalidUtf8(k.keptBy)},
                        {"path", escapeInvalidUtf8(k.url.path)}});
    return rows;
}

// The Flatpak installations that could not be read, for --json.
json unreadableInstallationsJson(const Session& session) {
    json rows = json::array();
    for (const auto& i : session.unreadableInstallations())
        rows.push_back({{"name", escapeInvalidUtf8(i.name)},
                        {"path", escapeInvalidUtf8(i.path)},
                        {"reason", escapeInvalidUtf8(i.reason)}});
    return rows;
}

// Every note of this computer's finders, for --json.
json notesJson(const Session& session) {
    json rows = json::array();
    for (const auto& n : session.notes())
        rows.push_back({{"kind", escapeInvalidUtf8(n.kind)},
                        {"text", escapeInvalidUtf8(n.text)},
                        {"failsClosed", n.failsClosed},
                        {"path", n.path.empty() ? json(nullptr) : json(escapeInvalidUtf8(n.path))},
                        {"reason", n.reason.empty() ? json(nullptr) : json(escapeInvalidUtf8(n.reason))}});
    return rows;
}

void printKept(const std::vector<purgora::KeptFinding>& kept) {
    if (kept.empty()) return;
    std::printf("%zu kept out by the keep list (relikto-cli keep list):\n", kept.size());
    for (const auto& k : kept) std::printf("    %s  %s\n", printable(k.identifier).c_str(), printable(k.url.path).c_str());
}

// The keep-list entry that keeps the folder a clean target or a plan names, if any.
const purgora::KeptFinding* keptTarget(const std::vector<purgora::KeptFinding>& kept, const std::string& target,
                                       bool byPath) {
    for (const auto& k : kept)
        if ((byPath ? k.url.path : k.url.lastPathComponent()) == target) return &k;
    return nullptr;
}

std::int64_t nowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// One row per remnant; a row with a caution is marked "!" and its caution follows it.
void printTable(const std::vector<Item>& items) {
    std::size_t nameWidth = 4;
    for (const auto& i : items) nameWidth = std::max(nameWidth, printable(i->name()).size());
    nameWidth = std::min<std::size_t>(nameWidth, 60);
    const std::int64_t now = nowSeconds();
    std::vector<std::string> changed;
    std::size_t changedWidth = 14;
    for (const auto& i : items) {
        changed.push_back((i->caution ? "! " : "  ") + i->lastChangedText(now));
        changedWidth = std::max(changedWidth, changed.back().size());
    }
    std::printf("%-*s  %10s  %-9s  %-*s  %s\n", static_cast<int>(nameWidth), "NAME", "SIZE", "KIND",
                static_cast<int>(changedWidth), "  LAST CHANGED", "PATH");
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto& i = items[k];
        std::printf("%-*s  %10s  %-9s  %-*s  %s\n", static_cast<int>(nameWidth), printable(i->name()).c_str(),
                    fundora::IO::sizeString(i->size()).c_str(), kindName(*i).c_str(), static_cast<int>(changedWidth),
                    changed[k].c_str(), printable(i->url->url.path).c_str());
        // A container named otherwise (a UUID) is reported under the identifier its metadata names.
        if (!i->identifier.empty() && i->identifier != i->name())
            std::printf("    identifier %s\n", printable(i->identifier).c_str());
        if (i->caution) std::printf("    ! %s\n", printable(*i->caution).c_str());
        for (const auto& sub : i->suburls) std::printf("    with %s\n", printable(sub->url.path).c_str());
    }
    std::printf("%zu remnant%s, %s in total\n", items.size(), items.size() == 1 ? "" : "s",
                fundora::IO::sizeString(total(items)).c_str());
}

std::string absolutePath(const std::string& path) {
    std::string base = path;
    if (base.empty() || base.front() != '/') {
        char cwd[4096];
        base = std::string(::getcwd(cwd, sizeof cwd) ? cwd : "") + "/" + base;
    }
    return fundora::platform::normalizedVolumePath(base);
}

}  // namespace

int runScan(const ScanOptions& options) {
    if (!knownSort(options.sort)) {
        std::cerr << "relikto-cli scan: --sort is size, name or age, not " << printable(options.sort) << '\n';
        return 2;
    }
    if (!useVolume(options.volume)) return 2;
    Session session(progressWanted());
    auto items = session.scan();
    keepKinds(items, options.kinds);
    sortItems(items, options.sort);
    // Said before anything is chosen: on a read-only mount nothing can go.
    const auto readOnly = fundora::fs::readOnlyReason();
    if (options.json) {
        // Written row by row: a scan of many remnants never holds its whole document.
        JsonObjectStream out(std::cout);
        out.member("root", shownRoot());
        out.member("home", shownHome());
        out.member("source", shownSource());
        out.member("readOnly", readOnly ? json(escapeInvalidUtf8(*readOnly)) : json(nullptr));
        out.beginArray("remnants");
        for (const auto& i : items) out.row([&](JsonWriter& row) { writeItem(row, *i); });
        out.endArray();
        out.member("totalSize", total(items));
        out.member("kept", keptJson(session.kept()));
        out.member("unreadableInstallations", unreadableInstallationsJson(session));
        out.member("notes", notesJson(session));
        out.end();
    } else {
        if (readOnly) std::printf("%s.\n", printable(*readOnly).c_str());
        printTable(items);
        printKept(session.kept());
    }
    return 0;
}

// The plan of `clean --plan`, when it is well formed and made for this volume.
std::optional<Plan> planFor(const std::string& file) {
    std::string error;
    std::optional<Plan> plan = readPlan(file, error);
    if (!plan) {
        std::cerr << "relikto-cli clean: the plan " << printable(file) << " " << printable(error) << '\n';
    } else if (plan->root != shownRoot() || plan->home != shownHome()) {
        std::cerr << "relikto-cli clean: the plan was made for root " << printable(plan->root) << " and home "
                  << printable(plan->home) << ", not for root " << printable(shownRoot()) << " and home "
                  << printable(shownHome()) << '\n';
        plan.reset();
    }
    return plan;
}

namespace {

// What a clean run deletes and what it leaves out, or the exit status that ends the run
// before anything is deleted (the reason already written).
struct Selection {
    std::vector<Item> chosen, skipped;
    std::optional<int> refused;
};

Selection refusedWith(int status) {
    Selection s;
    s.refused = status;
    return s;
}

// --plan: exactly the plan's remnants, each still the object the plan names; none of
// them kept by the keep list.
Selection selectPlanned(const Plan& plan, const std::vector<Item>& items, Session& session) {
    Selection selection;
    std::vector<std::string> refused;
    for (const auto& entry : plan.remnants)
        for (const auto& k : session.kept())
            if (escapeInvalidUtf8(k.url.path) == entry.path)
                refused.push_back(entry.path + ": kept by the keep list (" + k.keptBy + ")");
    if (refused.empty()) selection.chosen = confirmPlan(plan, items, shownPath, refused);
    if (!refused.empty()) {
        for (const auto& r : refused) std::cerr << "relikto-cli clean: refused " << printable(r) << '\n';
        std::cerr << "relikto-cli clean: nothing was deleted\n";
        return refusedWith(2);
    }
    return selection;
}

// --all: every row but the cautioned ones (unless asked), and nothing while the
// installed applications cannot all be read.
Selection selectAll(const std::vector<Item>& items, Session& session, bool includeCautioned) {
    // Without a catalogue every row may belong to an installed application: "all"
    // cannot be told apart from "everything", so it deletes nothing.
    if (session.applicationsFolderMissing()) {
        std::cerr << "relikto-cli clean: there is no applications folder on this volume, so installed "
                     "applications cannot be recognised; --all deletes nothing (name the remnants to delete)\n";
        return refusedWith(1);
    }
    // A catalogue read only in part is the same: what was not read may own any row.
    if (!session.unreadableApplications().empty() || purgora::anyFailsClosed(session.notes())) {
        std::cerr << "relikto-cli clean: the installed applications could not all be read (see above), so "
                     "none of these rows can be told apart from an installed application's data; --all "
                     "deletes nothing, --include-cautioned included (name the remnants to delete)\n";
        return refusedWith(1);
    }
    Selection selection;
    // A cautioned remnant may still be in use: "all" means all the others unless asked.
    for (const auto& i : items) (i->caution && !includeCautioned ? selection.skipped : selection.chosen).push_back(i);
    return selection;
}

// Names and paths: each must be a row of this scan; one that is not refuses the run.
Selection selectNamed(const std::vector<std::string>& targets, const std::vector<Item>& items, Session& session) {
    Selection selection;
    std::vector<Item>& chosen = selection.chosen;
    std::vector<std::string> refused;
    for (const auto& target : targets) {
        const bool byPath = target.find('/') != std::string::npos;
        const std::string wanted = byPath ? absolutePath(target) : target;
        bool matched = false;
        for (const auto& i : items) {
            if ((byPath ? i->url->url.path : i->name()) != wanted) continue;
            matched = true;
            if (std::find(chosen.begin(), chosen.end(), i) == chosen.end()) chosen.push_back(i);
        }
        if (matched) continue;
        if (const auto* k = keptTarget(session.kept(), wanted, byPath))
            refused.push_back(target + " is kept by the keep list (" + k->keptBy + ")");
        else
            refused.push_back(target + " is not a remnant found by this scan");
    }
    if (!refused.empty()) {
        for (const auto& r : refused) std::cerr << "relikto-cli clean: " << printable(r) << '\n';
        std::cerr << "relikto-cli clean: nothing was deleted\n";
        return refusedWith(2);
    }
    return selection;
}

// What --dry-run prints instead of deleting.
void printDryRun(const std::vector<Item>& chosen, const json& skippedRows, Session& session,
                 const CleanOptions& options) {
    if (options.json) {
        json rows = json::array();
        for (const auto& i : chosen) rows.push_back(itemJson(i));
        std::cout << json{{"dryRun", true}, {"wouldDelete", rows}, {"totalSize", total(chosen)},
                          {"skippedCautioned", skippedRows}, {"kept", keptJson(session.kept())},
                          {"unreadableInstallations", unreadableInstallationsJson(session)},
                          {"notes", notesJson(session)}}
                         .dump(2)
                  << std::endl;
    } else {
        std::printf(options.trash ? "Would move to the Trash:\n" : "Would delete:\n");
        printTable(chosen);
    }
}

}  // namespace

int runClean(const CleanOptions& options) {
    const int choices = (options.all ? 1 : 0) + (options.targets.empty() ? 0 : 1) + (options.plan.empty() ? 0 : 1);
    if (choices != 1) {
        std::cerr << "relikto-cli clean: name the remnants to delete, or pass --all, or --plan FILE (only one of "
                     "these)\n";
        return 2;
    }
    if (!useVolume(options.volume)) return 2;
    std::optional<Plan> plan;
    if (!options.plan.empty() && !(plan = planFor(options.plan))) {
        std::cerr << "relikto-cli clean: nothing was deleted\n";
        return 2;
    }
    if (const auto readOnly = fundora::fs::readOnlyReason(); readOnly && !options.dryRun) {
        std::cerr << "relikto-cli clean: " << printable(*readOnly) << "; nothing was deleted\n";
        return 2;
    }
    // "All" means all that the keep list does not keep: while it cannot be read, that is
    // unknown, so --all deletes nothing (each remnant still shows, cautioned, and can be
    // named). Asked before and after the scan, so that the scan's view is covered too.
    const auto keepListUnreadable = [&] {
        std::string error;
        fundora::keep::KeepList::stored(&error);
        if (error.empty()) return false;
        std::cerr << "relikto-cli clean: the keep list could not be read: " << printable(error)
                  << "; --all deletes nothing until it can be read (name the remnants to delete them)\n"
                  << "relikto-cli clean: nothing was deleted\n";
        return true;
    };
    if (options.all && keepListUnreadable()) return 2;
    Session session(progressWanted());
    auto items = session.scan();
    keepKinds(items, options.kinds);
    if (options.all && keepListUnreadable()) return 2;

    Selection selection = plan ? selectPlanned(*plan, items, session)
                          : options.all ? selectAll(items, session, options.includeCautioned)
                                        : selectNamed(options.targets, items, session);
    if (selection.refused) return *selection.refused;
    const std::vector<Item>& chosen = selection.chosen;
    const std::vector<Item>& skipped = selection.skipped;

    json skippedRows = json::array();
    for (const auto& i : skipped) skippedRows.push_back(itemJson(i));
    if (!skipped.empty() && !options.json) {
        std::printf("Left out %zu remnant%s with a caution (--include-cautioned deletes them too):\n", skipped.size(),
                    skipped.size() == 1 ? "" : "s");
        printTable(skipped);
    }
    if (!options.json) printKept(session.kept());
    if (options.dryRun) {
        printDryRun(chosen, skippedRows, session, options);
        return 0;
    }

    std::vector<DeletionTarget> targets;
    for (const auto& i : chosen) {
        i->selected = true;
        targets.push_back({i->url->url, i->size()});
    }
    if (options.trash) session.setTrash(fundora::trash::TrashCan::forCurrentHome());
    if (options.beforeDeleting) options.beforeDeleting();
    const DeletionReport report = measureDeletion(targets, session.clean());
    if (options.trash) {
        // Read before the scan below starts the engine's next run.
        const std::vector<fundora::trash::TrashedItem> moved = session.trashed();
        const auto remaining = session.scan();
        std::size_t movedRows = 0;
        for (const auto& i : chosen)
            movedRows += std::any_of(moved.begin(), moved.end(),
                                     [&](const auto& m) { return m.originalPath == i->url->url.path; });
        return reportTrashRun(moved, report, movedRows, chosen.size(), total(remaining), remaining.size(),
                              options.json);
    }
    const auto remaining = session.scan();

    if (options.json) {
        std::cout << json{{"deleted", report.deletedJson()},
                          {"failed", report.failedJson()},
                          {"freed", report.freed},
                          {"freedText", fundora::IO::sizeString(report.freed)},
                          {"remainingRemnants", remaining.size()},
                          {"remainingSize", total(remaining)},
                          {"skippedCautioned", skippedRows},
                          {"kept", keptJson(session.kept())},
                          {"unreadableInstallations", unreadableInstallationsJson(session)},
                          {"notes", notesJson(session)}}
                         .dump(2)
                  << std::endl;
    } else {
        std::printf("Deleted %zu of %zu remnant%s, freed %s.\n", report.deleted.size(), chosen.size(),
                    chosen.size() == 1 ? "" : "s", fundora::IO::sizeString(report.freed).c_str());
        for (const auto& line : report.leftLines()) std::printf("Could not fully delete %s\n", line.c_str());
        std::printf("%zu remnant%s remain, %s in total.\n", remaining.size(), remaining.size() == 1 ? "" : "s",
                    fundora::IO::sizeString(total(remaining)).c_str());
    }
    return report.left.empty() ? 0 : 1;
}

bool openVolume(const VolumeOptions& options) { return useVolume(options); }
std::string absoluteTargetPath(const std::string& path) { return absolutePath(path); }
bool progressOnTerminal() { return progressWanted(); }
std::string shownRoot() { return escapeInvalidUtf8(fundora::platform::current()->volumeRoot); }
std::string shownSource() {
    return fundora::platform::current()->source == fundora::platform::Source::thisComputer ? "this-computer"
                                                                                          : "mac-volume";
}
std::string shownHome() { return escapeInvalidUtf8(fundora::Directory::path(fundora::Directory::user)); }

}  // namespace relikto::cli
