/*
 * Searches a volume with the library's predefined cleanup categories and either lists what they
 * found or deletes what the command line chooses from them. Listing goes through printCategory or
 * categoryJson for each category. Cleaning first resolves the arguments against a fresh search
 * with choose, which collects the chosen items per category into Choice records along with
 * refusals. Any refusal stops everything before deletion. Otherwise the chosen items are marked
 * selected, their entries are captured as DeletionTarget values with their current sizes, and
 * after the session's cleaning run measureDeletion compares them with the disk and the engine's
 * failures.
 */
#include "Categories.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "CleanReport.h"
#include "Session.h"
#include "Text.h"
#include "fundora/IO.h"
#include "fundora/Path.h"
#include "fundora/keep/KeepList.h"
#include "fundora/volume/Unicode.h"

namespace relikto::cli {
namespace {

using json = nlohmann::ordered_json;
using Item = std::shared_ptr<purgora::CleanerItem>;
using Category = std::shared_ptr<purgora::IDiskCleanerCategory>;
using fundora::platform::Unicode::equivalent;

// The entries an item stands for: its own url, then its suburls.
std::vector<const fundora::FileUrl*> entriesOf(const purgora::CleanerItem& item) {
    // Pointers into the item itself, so they stay valid only as long as the item does.
    std::vector<const fundora::FileUrl*> out;
    if (item.url) out.push_back(item.url.get());
    for (const auto& sub : item.suburls) out.push_back(sub.get());
    return out;
}

// Whether the item may be deleted: the library's rule for an item with a url; for a
// group, the same rule for each of its entries.
bool deletable(const purgora::CleanerItem& item) {
    if (item.url) return item.isDeletable();
    // A group with no entries would otherwise pass all_of trivially, so it is refused here.
    if (item.suburls.empty()) return false;
    return std::all_of(item.suburls.begin(), item.suburls.end(), [](const auto& sub) {
        // Each entry is refused if it is an application bundle, in addition to the path rule.
        return !fundora::Path::isApplicationBundle(sub->url) && fundora::Path::isDeletable(sub->url);
    });
}

// Categories may list a folder and things inside it (Firefox lists both; User Caches
// lists Caches/Google, Chrome what is inside it). Only the outermost entries count, so
// that what is freed is not counted twice.
std::vector<DeletionTarget> outermost(std::vector<DeletionTarget> targets) {
    auto inside = [](const std::string& path, const std::string& folder) {
        // Requiring a '/' right after the prefix keeps siblings apart: /x/Caches/Google is inside
        // /x/Caches, but /x/CachesOld is not.
        return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
    };
    std::vector<DeletionTarget> out;
    for (const auto& t : targets) {
        // Each target is checked against every other target, including itself; inside() is false
        // for equal paths, so a target never hides itself.
        const bool nested = std::any_of(targets.begin(), targets.end(), [&](const DeletionTarget& other) {
            return inside(t.url.path, other.url.path);
        });
        // Exact duplicates are not nested in each other, so they are caught here instead: the
        // first copy is kept and later copies are dropped.
        const bool repeated = std::any_of(out.begin(), out.end(), [&](const DeletionTarget& o) { return o.url == t.url; });
        if (!nested && !repeated) out.push_back(t);
    }
    return out;
}

// An absent url or caution is written as JSON null rather than omitted, so every row has the same
// keys.
json itemJson(const purgora::CleanerItem& item) {
    json suburls = json::array();
    for (const auto& sub : item.suburls) suburls.push_back(escapeInvalidUtf8(sub->url.path));
    return {{"name", escapeInvalidUtf8(item.name())},
            {"path", item.url ? json(escapeInvalidUtf8(item.url->url.path)) : json(nullptr)},
            {"suburls", suburls},
            {"size", item.size()},
            {"selected", item.selected},
            {"reason", escapeInvalidUtf8(item.reason)},
            {"caution", item.caution ? json(escapeInvalidUtf8(*item.caution)) : json(nullptr)}};
}

json categoryJson(const purgora::CleanerResult& result, const std::vector<Item>& items) {
    json rows = json::array();
    // The total is summed over the items passed in rather than taken from the result, so a dry
    // run's subset is totalled on its own.
    std::uint64_t total = 0;
    for (const auto& item : items) {
        rows.push_back(itemJson(*item));
        total += item->size();
    }
    json skipped = json::array();
    for (const auto& s : result.skipped) skipped.push_back(escapeInvalidUtf8(s));
    return {{"name", escapeInvalidUtf8(result.name())},
            {"description", escapeInvalidUtf8(result.description.value_or(""))},
            {"itemCount", items.size()},
            {"totalSize", total},
            {"items", rows},
            {"skipped", skipped}};
}

void printItems(const std::vector<Item>& items) {
    // The name column is sized to the longest printable name, but never narrower than 4 or wider
    // than 40; longer names overflow their column.
    std::size_t width = 4;
    for (const auto& i : items) width = std::max(width, printable(i->name()).size());
    width = std::min<std::size_t>(width, 40);
    const int w = static_cast<int>(width);
    for (const auto& i : items) {
        const std::string size = fundora::IO::sizeString(i->size());
        const char* mark = i->caution ? "!" : " ";
        if (i->url) {
            std::printf("%s %-*s  %10s  %s\n", mark, w, printable(i->name()).c_str(), size.c_str(),
                        printable(i->url->url.path).c_str());
            for (const auto& sub : i->suburls)
                std::printf("  %-*s  %10s    %s\n", w, "", "", printable(sub->url.path).c_str());
        } else {
            // Groups have no path of their own, so the entry count stands in its place, for
            // example "(1 entry)" or "(3 entries)".
            std::printf("%s %-*s  %10s  (%zu entr%s)\n", mark, w, printable(i->name()).c_str(), size.c_str(),
                        i->suburls.size(), i->suburls.size() == 1 ? "y" : "ies");
            // A large group (a folder of thumbnails) is summed up, not listed file by file.
            constexpr std::size_t kShown = 20;
            // With 25 entries, this prints the first 20 and then "... and 5 more".
            for (std::size_t k = 0; k < i->suburls.size() && k < kShown; ++k)
                std::printf("  %-*s  %10s    %s\n", w, "", "", printable(i->suburls[k]->url.path).c_str());
            if (i->suburls.size() > kShown)
                std::printf("  %-*s  %10s    ... and %zu more\n", w, "", "", i->suburls.size() - kShown);
        }
        if (!i->reason.empty()) std::printf("  %-*s  %10s    %s\n", w, "", "", printable(i->reason).c_str());
        if (i->caution) std::printf("  %-*s  %10s    caution: %s\n", w, "", "", printable(*i->caution).c_str());
    }
}

void printCategory(const purgora::CleanerResult& result, const std::vector<Item>& items) {
    std::uint64_t total = 0;
    for (const auto& i : items) total += i->size();
    std::printf("%s: %zu item%s, %s\n", printable(result.name()).c_str(), items.size(), items.size() == 1 ? "" : "s",
                fundora::IO::sizeString(total).c_str());
    if (result.description) std::printf("  %s\n", printable(*result.description).c_str());
    printItems(items);
    for (const auto& s : result.skipped) std::printf("  skipped: %s\n", printable(s).c_str());
    std::printf("\n");
}

Category findCategory(const purgora::CategoryList& categories, const std::string& name) {
    for (const auto& c : categories)
        if (equivalent(c->result()->name(), name)) return c;
    return nullptr;
}

// Items chosen in one category, in result order, with the names that chose nothing.
struct Choice {
    Category category;
    std::vector<Item> items;
};

// A category gets its Choice on first use, so choices follow the order in which categories were
// first named. An item already chosen, the same shared pointer, is not added twice. This matters
// when --all-in and a named item overlap.
void addOnce(std::vector<Choice>& choices, const Category& category, const Item& item) {
    auto it = std::find_if(choices.begin(), choices.end(), [&](const Choice& c) { return c.category == category; });
    if (it == choices.end()) it = choices.insert(choices.end(), Choice{category, {}});
    if (std::find(it->items.begin(), it->items.end(), item) == it->items.end()) it->items.push_back(item);
}

// Resolves the command line against a fresh search. Refusals are collected, not acted on.
std::vector<Choice> choose(const CategoriesCleanOptions& options, const purgora::CategoryList& categories,
                           std::vector<std::string>& refusals, std::vector<Item>& leftOut) {
    std::vector<Choice> choices;
    auto unknownCategory = [&](const std::string& name) {
        refusals.push_back(printable(name) + " is not one of the categories");
    };
    // Unknown names are recorded as refusals and the loop carries on, so every unknown category is
    // reported in a single run.
    for (const auto& name : options.allIn) {
        const Category category = findCategory(categories, name);
        if (!category) {
            unknownCategory(name);
            continue;
        }
        // As "select all" does, --all-in leaves out what carries a caution; naming it deletes it.
        for (const auto& item : category->result()->items) {
            if (item->caution) leftOut.push_back(item);
            else addOnce(choices, category, item);
        }
    }
    // The first argument names the category and any further ones name its items;
    // runCategoriesClean has already rejected a category given without items.
    if (options.arguments.empty()) return choices;

    const Category category = findCategory(categories, options.arguments.front());
    if (!category) {
        unknownCategory(options.arguments.front());
        // If the category is unknown, its item arguments are not examined, so only the category
        // itself is refused.
        return choices;
    }
    for (std::size_t a = 1; a < options.arguments.size(); ++a) {
        const std::string& target = options.arguments[a];
        // An argument containing '/' is taken as a path, made absolute, and compared exactly to an
        // item's own url. Any other argument is compared by name, and every item with an
        // equivalent name is chosen.
        const bool byPath = target.find('/') != std::string::npos;
        const std::string wanted = byPath ? absoluteTargetPath(target) : target;
        bool matched = false;
        for (const auto& item : category->result()->items) {
            const bool hit = byPath ? (item->url && item->url->url.path == wanted) : equivalent(item->name(), wanted);
            if (!hit) continue;
            matched = true;
            addOnce(choices, category, item);
        }
        if (matched) continue;
        std::string refusal = printable(target) + " is not an item of " + printable(category->result()->name()) +
                              " found by this search";
        // A path inside a group is deleted with its group only: say which group.
        for (const auto& item : category->result()->items)
            for (const auto& sub : item->suburls)
                if (byPath && sub->url.path == wanted) refusal += " (it belongs to the group " + printable(item->name()) + ")";
        // An argument that chose nothing becomes a single refusal. If the path is an entry of one
        // or more groups, the refusal names each of those groups.
        refusals.push_back(refusal);
    }
    return choices;
}

}  // namespace

int runCategories(const CategoriesOptions& options) {
    if (!openVolume(options.volume)) return 2;
    // Listing deletes nothing; the session only runs the search.
    Session session(progressOnTerminal(), Session::Categories::predefined);
    const auto& categories = session.searchCategories();
    if (options.json) {
        json rows = json::array();
        // Categories that found nothing and skipped nothing are left out of the JSON.
        for (const auto& c : categories)
            if (!c->result()->items.empty() || !c->result()->skipped.empty())
                rows.push_back(categoryJson(*c->result(), c->result()->items));
        std::cout << json{{"root", shownRoot()}, {"home", shownHome()}, {"source", shownSource()}, {"categories", rows}}
                         .dump(2)
                  << std::endl;
        return 0;
    }
    std::size_t found = 0, itemCount = 0;
    std::uint64_t total = 0;
    for (const auto& c : categories) {
        const auto& result = *c->result();
        // A category with no items still reports what it skipped, but it does not count as having
        // found something.
        if (result.items.empty()) {
            for (const auto& s : result.skipped)
                std::printf("%s: skipped: %s\n", printable(result.name()).c_str(), printable(s).c_str());
            continue;
        }
        ++found;
        itemCount += result.items.size();
        total += result.totalSize();
        printCategory(result, result.items);
    }
    std::printf("%zu of %zu categories found something: %zu item%s, %s in total\n", found, categories.size(),
                itemCount, itemCount == 1 ? "" : "s", fundora::IO::sizeString(total).c_str());
    return 0;
}

int runCategoriesClean(const CategoriesCleanOptions& options) {
    // Exactly one of --all-in and CATEGORY ITEM... must be given: both or neither make the two
    // emptiness checks equal. A lone CATEGORY with no items is also refused.
    if (options.allIn.empty() == options.arguments.empty() || options.arguments.size() == 1) {
        std::cerr << "relikto-cli categories clean: name a category and its items (CATEGORY ITEM...), or pass "
                     "--all-in CATEGORY\n";
        return 2;
    }
    if (!openVolume(options.volume)) return 2;
    // "All in" means all that the keep list does not keep: while it cannot be read, that
    // is unknown, so --all-in deletes nothing (named items still can be).
    const auto keepListUnreadable = [&] {
        // Only --all-in depends on the keep list; named items are chosen regardless of it.
        if (options.allIn.empty()) return false;
        std::string error;
        fundora::keep::KeepList::stored(&error);
        if (error.empty()) return false;
        std::cerr << "relikto-cli categories clean: the keep list could not be read: " << printable(error)
                  << "; --all-in deletes nothing until it can be read (name the items to delete them)\n"
                  << "relikto-cli categories clean: nothing was deleted\n";
        return true;
    };
    if (keepListUnreadable()) return 2;
    Session session(progressOnTerminal(), Session::Categories::predefined);
    const auto& categories = session.searchCategories();
    // Checked again after the search, so that a keep list that became unreadable during the search
    // still stops --all-in before anything is chosen.
    if (keepListUnreadable()) return 2;

    std::vector<std::string> refusals;
    std::vector<Item> leftOut;
    std::vector<Choice> choices = choose(options, categories, refusals, leftOut);
    // Items left out for a caution are reported but are not refusals; the rest of the category can
    // still be deleted.
    for (const auto& item : leftOut)
        std::cerr << "relikto-cli categories clean: left out " << printable(item->name()) << " with a caution: "
                  << printable(*item->caution) << " (name it to delete it)\n";
    // Deletability is checked only after all choices are made, so that every refusal is reported
    // together.
    for (const auto& choice : choices)
        for (const auto& item : choice.items)
            if (!deletable(*item))
                refusals.push_back(printable(item->name()) + " in " + printable(choice.category->result()->name()) +
                                   " cannot be deleted");
    // A single refusal deletes nothing at all; a partial clean never happens from here.
    if (!refusals.empty()) {
        for (const auto& r : refusals) std::cerr << "relikto-cli categories clean: " << r << '\n';
        std::cerr << "relikto-cli categories clean: nothing was deleted\n";
        return 2;
    }

    // A dry run returns before any item is marked selected, so the session's state is left
    // untouched.
    if (options.dryRun) {
        if (options.json) {
            json rows = json::array();
            std::uint64_t total = 0;
            for (const auto& choice : choices) {
                rows.push_back(categoryJson(*choice.category->result(), choice.items));
                for (const auto& i : choice.items) total += i->size();
            }
            std::cout << json{{"dryRun", true}, {"wouldDelete", rows}, {"totalSize", total}}.dump(2) << std::endl;
        } else {
            std::printf("Would delete:\n");
            for (const auto& choice : choices) printCategory(*choice.category->result(), choice.items);
        }
        return 0;
    }

    std::vector<DeletionTarget> targets;
    for (const auto& choice : choices)
        for (const auto& item : choice.items) {
            // Marks the item for the session's cleaning run.
            item->selected = true;
            // Sizes are captured before cleaning, since they are the "before" that measureDeletion
            // subtracts from. A group contributes one target for each of its entries.
            for (const auto* entry : entriesOf(*item)) targets.push_back({entry->url, entry->size});
        }
    // Both the printed count of entries and the freed total use this reduced list, so a nested
    // entry is neither counted nor freed twice.
    targets = outermost(std::move(targets));
    // The failures are the engine's own word on what it left; measureDeletion lets them override
    // what is found at the path.
    const auto failures = session.clean();
    const DeletionReport report = measureDeletion(targets, failures);

    std::size_t remainingItems = 0;
    std::uint64_t remainingSize = 0;
    // The remaining counts come from the session's categories after cleaning, not from the items
    // chosen.
    for (const auto& c : session.searchCategories()) {
        remainingItems += c->result()->items.size();
        remainingSize += c->result()->totalSize();
    }
    if (options.json) {
        std::cout << json{{"deleted", report.deletedJson()},
                          {"failed", report.failedJson()},
                          {"freed", report.freed},
                          {"freedText", fundora::IO::sizeString(report.freed)},
                          {"remainingItems", remainingItems},
                          {"remainingSize", remainingSize}}
                         .dump(2)
                  << std::endl;
    } else {
        std::printf("Deleted %zu of %zu entr%s, freed %s.\n", report.deleted.size(), targets.size(),
                    targets.size() == 1 ? "y" : "ies", fundora::IO::sizeString(report.freed).c_str());
        for (const auto& line : report.leftLines()) std::printf("Could not fully delete %s\n", line.c_str());
        std::printf("%zu item%s remain in the categories, %s in total.\n", remainingItems,
                    remainingItems == 1 ? "" : "s", fundora::IO::sizeString(remainingSize).c_str());
    }
    // Exit 1 means at least one target is still there (even in part) or was reported by the engine
    // as not deleted; exit 0 means all targets are gone.
    return report.left.empty() ? 0 : 1;
}

}  // namespace relikto::cli
