#pragma once
// What the window shows of one category's findings, taken once from the engine's
// result after a run ended: the category (name, description, icon, severity) and each
// finding (name, path, size, details, caution, entries), and what the search skipped, each finding holding the very
// CleanerItem of the result so that its `selected` flag decides what the engine deletes.
//
// Plain values; reading them never touches the engine's objects except the `item`
// pointer, which only the owning model writes, and only while its engine is idle.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "purgora/engine/CleanerResult.h"

namespace relikto {

// One file-system entry a finding stands for (its url or one of its suburls).
struct FindingEntry {
    std::string hostPath;
    std::uint64_t size = 0;
};

struct Finding {
    std::shared_ptr<purgora::CleanerItem> item;
    QString name;
    // Where the finding is on the Mac volume; "" for a group (no url of its own).
    QString path;
    std::uint64_t size = 0;
    // How many paths a group holds; 0 for a finding with a url of its own.
    int groupCount = 0;
    // The finding's file or folder icon; "" when it has none or only a library symbol.
    QString iconSource;
    purgora::CleanerSeverity severity = purgora::CleanerSeverity::low;
    // "Addresses: 120", one line per detail of the finding.
    QStringList details;
    std::vector<FindingEntry> entries;
    bool selected = false;
    // Why deleting it may cost the person something ("May hold offline content ..."); ""
    // when nothing suggests so.
    QString caution;
};

struct FindingSection {
    QString name;
    QString description;
    // The name of the category's symbol in the window's symbol set.
    QString symbol;
    purgora::CleanerSeverity severity = purgora::CleanerSeverity::low;
    std::vector<Finding> findings;
    // The sum of the findings' sizes (sections may overlap: see uniqueSize).
    std::uint64_t total = 0;
    bool expanded = true;
    // What the search passed over on purpose, one sentence each (a profile a running
    // browser holds): shown on the category, so that a short list is not taken as all.
    QStringList skipped;
};

// Takes the category's result as it stands now (read after the engine's run ended).
FindingSection makeSection(const purgora::CleanerResult& result, QString symbol);

// The bytes the entries occupy with each path counted once: an entry inside another
// entry of the list (a folder listed by two categories, a cache folder and a file in it)
// adds nothing of its own.
std::uint64_t uniqueSize(std::vector<FindingEntry> entries);

// The severity's word ("low", "medium", "high", "critical") from the string table.
QString severityText(purgora::CleanerSeverity severity);

}  // namespace relikto
