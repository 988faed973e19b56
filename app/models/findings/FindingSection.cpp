/*
 * Builds the window's own copy of one category's engine result, and offers two helpers for it: a
 * byte count that counts nested paths once, and the word for a severity. makeSection walks the
 * result's items in order. Each item becomes a Finding that keeps the item's shared pointer and
 * its tick. Its url and suburls become entries for uniqueSize. The section's total is the plain
 * sum of item sizes, so any overlap is left for uniqueSize to remove.
 */
#include "app/models/findings/FindingSection.h"

#include <algorithm>
#include <set>

#include "app/models/AppStrings.h"
#include "app/models/ImageSource.h"
#include "fundora/platform/ProcessContext.h"

namespace relikto {
namespace {

QString volumePath(const std::string& hostPath) {
    return QString::fromStdString(fundora::platform::current()->volumePath(hostPath));
}

QString detailLine(const purgora::CleanerDetail& detail) {
    const auto value = detail.value();
    // A detail with a numeric value and empty text shows the number; otherwise its text is shown
    // even when a value exists. For example, name "Addresses", value 120 and empty text give
    // "Addresses: 120".
    const std::string text = value && detail.detail().empty() ? std::to_string(*value) : detail.detail();
    return QString::fromStdString(detail.name()) + QStringLiteral(": ") + QString::fromStdString(text);
}

}  // namespace

FindingSection makeSection(const purgora::CleanerResult& result, QString symbol) {
    FindingSection section;
    section.name = QString::fromStdString(result.name());
    section.description = QString::fromStdString(result.description.value_or(""));
    section.symbol = std::move(symbol);
    section.severity = result.severity();
    for (const auto& why : result.skipped) section.skipped.append(QString::fromStdString(why));
    section.findings.reserve(result.items.size());
    for (const auto& item : result.items) {
        Finding f;
        f.item = item;
        f.name = QString::fromStdString(item->name());
        // An item with a url of its own gets a path and its first entry; one without is a group
        // whose count is its number of suburls.
        if (item->url) {
            f.path = volumePath(item->url->url.path);
            f.entries.push_back({item->url->url.path, item->url->size});
        } else {
            f.groupCount = static_cast<int>(item->suburls.size());
        }
        // Suburls join the entries in both cases, so a url item with suburls lists them after its
        // own path.
        for (const auto& sub : item->suburls) f.entries.push_back({sub->url.path, sub->size});
        f.size = item->size();
        // A file's or folder's own icon; a library symbol is not ours to draw (the row
        // shows its category's symbol instead).
        const auto icon = item->displayIcon();
        if (icon && icon->kind != fundora::platform::Image::Kind::symbol) f.iconSource = imageSource(icon);
        f.severity = item->severity();
        for (const auto& d : item->details) f.details.append(detailLine(*d));
        f.selected = item->selected;
        if (item->caution) f.caution = QString::fromStdString(*item->caution);
        // Each finding's reported size is added as is, so paths nested across findings are counted
        // more than once in this total.
        section.total += f.size;
        section.findings.push_back(std::move(f));
    }
    return section;
}

std::uint64_t uniqueSize(std::vector<FindingEntry> entries) {
    // Sorted by path, a folder comes before everything inside it.
    std::sort(entries.begin(), entries.end(),
              [](const FindingEntry& a, const FindingEntry& b) { return a.hostPath < b.hostPath; });
    std::set<std::string> kept;
    // Looks up the path itself, then each prefix cut at a slash, from longest to shortest. For
    // "/a/b/c" that is "/a/b/c", "/a/b", then "/a". The slash at position 0 is never tried, so "/"
    // alone is not looked up as a parent.
    auto covered = [&](const std::string& path) {
        if (kept.count(path)) return true;
        for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
             slash = path.rfind('/', slash - 1))
            if (kept.count(path.substr(0, slash))) return true;
        return false;
    };
    std::uint64_t total = 0;
    // Sorting puts a folder before its contents, so a kept folder is already in the set when its
    // files come by. Of equal paths only one adds its size.
    for (const auto& e : entries) {
        if (covered(e.hostPath)) continue;
        kept.insert(e.hostPath);
        total += e.size;
    }
    return total;
}

QString severityText(purgora::CleanerSeverity severity) {
    switch (severity) {
        case purgora::CleanerSeverity::low: return appText("SEVERITY_LOW");
        case purgora::CleanerSeverity::medium: return appText("SEVERITY_MEDIUM");
        case purgora::CleanerSeverity::high: return appText("SEVERITY_HIGH");
        case purgora::CleanerSeverity::critical: return appText("SEVERITY_CRITICAL");
    }
    // Reached only for a value outside the four enumerators, which falls back to the low word.
    return appText("SEVERITY_LOW");
}

}  // namespace relikto
