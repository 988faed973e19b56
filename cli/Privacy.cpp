/*
 * Implements `privacy` (list traces) and `privacy clean` on top of the privacy engine. A
 * PrivacySession owns the engine and a run loop installed as the main queue. Its search() and
 * clean() start the engine, then spin the loop until the matching delegate callback raises a
 * counter, so each call returns only when the work is finished. runPrivacy prints categories as
 * text or as one JSON document. runPrivacyClean searches and resolves each requested name or path
 * to items of one category, and refuses everything if any request is unknown or undeletable. It
 * then splits the chosen items into files to delete and lists to empty in place, cleans them,
 * measures what went, and searches again to count the traces left.
 */
#include "Privacy.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "CleanReport.h"
#include "Text.h"
#include "fundora/Directory.h"
#include "fundora/IO.h"
#include "fundora/Path.h"
#include "fundora/platform/MainQueue.h"
#include "fundora/platform/ProcessContext.h"
#include "purgora/privacy/PrivacyProtector.h"

namespace relikto::cli {
namespace {

using json = nlohmann::ordered_json;
using Category = std::shared_ptr<purgora::IPrivacyProtectorCategory>;
using Item = std::shared_ptr<purgora::CleanerItem>;

// The fallback after the switch keeps a value outside the four cases from reaching the end of the
// function without a return.
const char* severityName(purgora::CleanerSeverity s) {
    switch (s) {
        case purgora::CleanerSeverity::low: return "low";
        case purgora::CleanerSeverity::medium: return "medium";
        case purgora::CleanerSeverity::high: return "high";
        case purgora::CleanerSeverity::critical: return "critical";
    }
    return "low";
}

// One privacy engine whose events are served by a run loop on this thread.
class PrivacySession final : public purgora::PrivacyProtectorDelegate {
public:
    // The engine's events are served only while runUntil spins loop_ on this thread.
    explicit PrivacySession(bool showProgress)
        : loop_(std::make_shared<fundora::platform::RunLoopQueue>()), show_(showProgress) {
        fundora::platform::installMainQueue(loop_);
    }
    // The delegate is a shared_ptr to the session itself, which exists only after make_shared
    // returns; makeSession therefore calls this straight after construction.
    void attach(const std::shared_ptr<PrivacySession>& self) { engine_.setDelegate(self); }

    const purgora::PrivacyCategoryList& search() {
        // The counter is snapshotted so the wait ends on the finish of this search, not an earlier
        // one. The limit of a year acts as no limit.
        const int before = searches_;
        engine_.startSearch();
        loop_->runUntil([&] { return searches_ > before; }, std::chrono::hours(24 * 365));
        return engine_.categories();
    }
    const std::vector<purgora::UnreadableTrace>& unreadable() const { return engine_.unreadableTraces(); }
    const std::vector<purgora::PrivacyCleaningFailure>& clean() {
        const int before = cleanings_;
        engine_.startCleaning();
        loop_->runUntil([&] { return cleanings_ > before; }, std::chrono::hours(24 * 365));
        return engine_.lastCleaningFailures();
    }

    void protectorWillSearchCategory(const std::shared_ptr<purgora::CleanerResult>& r) override {
        draw("Searching " + r->name());
    }
    // The count is raised first, then draw("") clears the status line.
    void protectorDidFinishSearch() override { ++searches_; draw(""); }
    void protectorWillRemoveItem(const fundora::Url& url) override { draw("Deleting " + url.lastPathComponent()); }
    void protectorDidFinishCleaning() override { ++cleanings_; draw(""); }

private:
    void draw(const std::string& text) {
        if (!show_) return;
        // Carriage return plus erase-line makes each status overwrite the last; an empty text
        // leaves the line blank.
        std::fprintf(stderr, "\r\033[K%s", printable(text).c_str());
        std::fflush(stderr);
    }
    std::shared_ptr<fundora::platform::RunLoopQueue> loop_;
    purgora::PrivacyProtector engine_;
    bool show_;
    int searches_ = 0;
    int cleanings_ = 0;
};

std::shared_ptr<PrivacySession> makeSession() {
    auto session = std::make_shared<PrivacySession>(progressOnTerminal());
    session->attach(session);
    return session;
}

json itemJson(const purgora::CleanerItem& item) {
    json suburls = json::array();
    // Companion files of the item, each path escaped as names are elsewhere.
    for (const auto& s : item.suburls) suburls.push_back(escapeInvalidUtf8(s->url.path));
    json details = json::array();
    for (const auto& d : item.details)
        details.push_back({{"name", d->name()},
                           {"value", d->value() ? json(*d->value()) : json(nullptr)},
                           {"text", d->detail()},
                           {"severity", severityName(d->severity())}});
    return {{"name", escapeInvalidUtf8(item.name())},
            {"path", item.url ? json(escapeInvalidUtf8(item.url->url.path)) : json(nullptr)},
            {"suburls", suburls},
            {"size", item.size()},
            {"severity", severityName(item.severity())},
            {"details", details},
            {"reason", escapeInvalidUtf8(item.reason)}};
}

std::string detailText(const purgora::CleanerDetail& d) {
    // A detail's number is shown in preference to its text.
    return d.value() ? std::to_string(*d.value()) : d.detail();
}

void printItem(const purgora::CleanerItem& item) {
    // Columns are the name padded to 28, the size right-aligned in 10 and the severity in 8. Each
    // companion row leaves those three columns blank and shows only its path.
    std::printf("  %-28s %10s  %-8s  %s\n", printable(item.name()).c_str(), fundora::IO::sizeString(item.size()).c_str(),
                severityName(item.severity()), item.url ? printable(item.url->url.path).c_str() : "");
    for (const auto& s : item.suburls) std::printf("  %-28s %10s  %-8s  %s\n", "", "", "", printable(s->url.path).c_str());
    for (const auto& d : item.details)
        std::printf("      %s: %s (%s)\n", printable(d->name()).c_str(), printable(detailText(*d)).c_str(),
                    severityName(d->severity()));
    if (!item.reason.empty()) std::printf("      %s\n", printable(item.reason).c_str());
}

// Whether the library would delete the item: its own file by the library's rule, and
// every companion that exists (a listed companion may be absent: nothing to delete).
bool deletable(const purgora::CleanerItem& item) {
    // An item without a file of its own is judged by its companions alone. With no companions
    // either, all_of over an empty list makes it deletable.
    if (item.url && !item.isDeletable()) return false;
    return std::all_of(item.suburls.begin(), item.suburls.end(), [](const auto& sub) {
        return !fundora::Path::exists(sub->url) || fundora::Path::isDeletable(sub->url);
    });
}

bool matchesCategory(const Category& c, const std::string& wanted) {
    // A category can be named by its display name or by its application's bundle identifier.
    return c->result()->name() == wanted || c->bundleIdentifier() == wanted;
}

}  // namespace

int runPrivacy(const PrivacyOptions& options) {
    // An unusable volume ends the run with 2 before any search is made.
    if (!openVolume(options.volume)) return 2;
    auto session = makeSession();
    const auto& categories = session->search();
    // Trace files that could not be read are named, never passed over.
    for (const auto& t : session->unreadable())
        std::cerr << "relikto-cli privacy: could not read " << printable(t.url.path) << ": " << printable(t.reason)
                  << '\n';
    // Unreadable traces, already named on stderr, are also listed in the JSON document.
    if (options.json) {
        json unreadable = json::array();
        for (const auto& t : session->unreadable())
            unreadable.push_back({{"path", escapeInvalidUtf8(t.url.path)}, {"reason", t.reason}});
        json out = json::array();
        for (const auto& c : categories) {
            json items = json::array();
            for (const auto& item : c->result()->items) items.push_back(itemJson(*item));
            out.push_back({{"name", c->result()->name()},
                           {"severity", severityName(c->result()->severity())},
                           {"items", items}});
        }
        std::cout << json{{"root", escapeInvalidUtf8(fundora::platform::current()->volumeRoot)},
                          {"home", escapeInvalidUtf8(fundora::Directory::path(fundora::Directory::user))},
                          {"categories", out},
                          {"unreadable", unreadable}}
                         .dump(2)
                  << std::endl;
        return 0;
    }
    std::size_t count = 0;
    for (const auto& c : categories) {
        std::printf("%s (%s)\n", printable(c->result()->name()).c_str(), severityName(c->result()->severity()));
        for (const auto& item : c->result()->items) printItem(*item);
        count += c->result()->items.size();
    }
    // Plural endings follow the counts: "1 trace in 1 category", "3 traces in 2 categories".
    std::printf("%zu trace%s in %zu categor%s\n", count, count == 1 ? "" : "s", categories.size(),
                categories.size() == 1 ? "y" : "ies");
    return 0;
}

int runPrivacyClean(const PrivacyCleanOptions& options) {
    if (!openVolume(options.volume)) return 2;
    if (options.category.empty() || options.items.empty()) {
        std::cerr << "relikto-cli privacy clean: name a category and the items to delete\n";
        return 2;
    }
    auto session = makeSession();
    const auto& categories = session->search();

    // Choose the items; anything the search did not report is refused.
    std::vector<Item> chosen;
    std::vector<std::string> refused, undeletable;
    // The first category whose name or bundle identifier matches is used.
    auto category = std::find_if(categories.begin(), categories.end(),
                                 [&](const Category& c) { return matchesCategory(c, options.category); });
    if (category == categories.end()) {
        refused.push_back(options.category);
    } else {
        for (const auto& wanted : options.items) {
            // A value containing '/' is taken as a path, made absolute, and compared with an
            // item's own file. Any other value is matched by item name, which can select several
            // items.
            const bool byPath = wanted.find('/') != std::string::npos;
            const std::string path = byPath ? absoluteTargetPath(wanted) : "";
            bool matched = false;
            for (const auto& item : (*category)->result()->items) {
                if (byPath ? !(item->url && item->url->url.path == path) : item->name() != wanted) continue;
                matched = true;
                // An undeletable match stops the search for this value. Items already chosen stay
                // in the list, but the run is refused below.
                if (!deletable(*item)) {
                    undeletable.push_back(wanted);
                    break;
                }
                // An item named twice, for instance by name and by path, is chosen once.
                if (std::find(chosen.begin(), chosen.end(), item) == chosen.end()) chosen.push_back(item);
            }
            // If the category itself was not found, only the category name is refused, and the
            // items are not checked.
            if (!matched) refused.push_back(wanted);
        }
    }
    // All or nothing: a single unknown or undeletable request means nothing is deleted, and the
    // exit status is 2.
    if (!refused.empty() || !undeletable.empty()) {
        for (const auto& r : refused)
            std::cerr << "relikto-cli privacy clean: " << printable(r) << " is not a trace found by this search\n";
        for (const auto& r : undeletable)
            std::cerr << "relikto-cli privacy clean: " << printable(r) << " may not be deleted\n";
        std::cerr << "relikto-cli privacy clean: nothing was deleted\n";
        return 2;
    }

    std::vector<DeletionTarget> files;
    std::vector<Item> emptied;  // lists rewritten empty in place, not deleted
    for (const auto& item : chosen) {
        // An item with a replacement and a file of its own is rewritten empty by the engine rather
        // than deleted. Its file and companions stay out of `files` and the total.
        if (item->replacement && item->url) {
            emptied.push_back(item);
            continue;
        }
        // Sizes are taken before deletion, for the dry-run total and for measureDeletion
        // afterwards.
        for (const auto& s : item->suburls) files.push_back({s->url, s->size});
        if (item->url) files.push_back({item->url->url, item->url->size});
    }
    std::uint64_t total = 0;
    // Only files that would be deleted count toward the total; lists emptied in place do not.
    for (const auto& f : files) total += f.sizeBefore;

    // A dry run returns before any item is marked selected, so the engine is never asked to clean.
    if (options.dryRun) {
        if (options.json) {
            json paths = json::array();
            for (const auto& f : files) paths.push_back(escapeInvalidUtf8(f.url.path));
            json empties = json::array();
            for (const auto& item : emptied) empties.push_back(escapeInvalidUtf8(item->url->url.path));
            std::cout << json{{"dryRun", true}, {"wouldDelete", paths}, {"wouldEmpty", empties}, {"totalSize", total}}
                             .dump(2)
                      << std::endl;
        } else {
            std::printf("Would delete:\n");
            for (const auto& item : chosen)
                if (!item->replacement) printItem(*item);
            for (const auto& item : emptied)
                std::printf("Would empty in place: %s\n", printable(item->url->url.path).c_str());
            std::printf("%s in total\n", fundora::IO::sizeString(total).c_str());
        }
        return 0;
    }

    // The engine cleans the items marked selected, so marking them must come before clean().
    for (const auto& item : chosen) item->selected = true;
    const auto failures = session->clean();

    std::vector<purgora::CleaningFailure> deletionFailures;
    std::vector<std::string> emptiedPaths, notEmptied;
    for (const auto& f : failures) {
        // Failures are split by URL. Those on an emptied item's file become "could not empty"
        // lines; the rest go to measureDeletion as deletion failures.
        const bool ofEmptied = std::any_of(emptied.begin(), emptied.end(), [&](const Item& i) { return i->url->url == f.url; });
        if (ofEmptied) notEmptied.push_back(f.url.path + ": " + f.reason);
        else deletionFailures.push_back(f);
    }
    // A list counts as emptied only when no failure names its file.
    for (const auto& item : emptied)
        if (std::none_of(failures.begin(), failures.end(), [&](const auto& f) { return f.url == item->url->url; }))
            emptiedPaths.push_back(item->url->url.path);
    const DeletionReport report = measureDeletion(files, deletionFailures);
    std::size_t remaining = 0;
    // Searching again after cleaning counts the traces still found now, not those chosen.
    for (const auto& c : session->search()) remaining += c->result()->items.size();

    if (options.json) {
        json emptiedJson = json::array();
        for (const auto& path : emptiedPaths) emptiedJson.push_back(escapeInvalidUtf8(path));
        json notEmptiedJson = json::array();
        for (const auto& line : notEmptied) notEmptiedJson.push_back(escapeInvalidUtf8(line));
        std::cout << json{{"deleted", report.deletedJson()},
                          {"failed", report.failedJson()},
                          {"freed", report.freed},
                          {"freedText", fundora::IO::sizeString(report.freed)},
                          {"emptied", emptiedJson},
                          {"notEmptied", notEmptiedJson},
                          {"remainingTraces", remaining}}
                         .dump(2)
                  << std::endl;
    } else {
        std::printf("Deleted %zu of %zu file%s, freed %s.\n", report.deleted.size(), files.size(),
                    files.size() == 1 ? "" : "s", fundora::IO::sizeString(report.freed).c_str());
        for (const auto& line : report.leftLines()) std::printf("Could not delete %s\n", line.c_str());
        for (const auto& path : emptiedPaths)
            std::printf("Emptied %s in place; a desktop session running now may write back the entries it holds.\n",
                        printable(path).c_str());
        for (const auto& line : notEmptied) std::printf("Could not empty %s\n", printable(line).c_str());
        std::printf("%zu trace%s remain.\n", remaining, remaining == 1 ? "" : "s");
    }
    // Exit 1 if any file was left or any list was not emptied, otherwise 0.
    return report.left.empty() && notEmptied.empty() ? 0 : 1;
}

}  // namespace relikto::cli
