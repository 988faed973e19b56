/*
 * Flattens the sections into rows for a view: each section gives a header row, followed by one row
 * per finding when it is expanded. Ticks live on the findings and are mirrored onto each finding's
 * item, and a header's check state is derived from its findings each time it is read. Changes to
 * ticks emit dataChanged for the affected rows, expanding inserts or removes a section's finding
 * rows, and setSections() replaces everything with one reset. selectedSize() and totalSize()
 * collect the findings' entries and hand them to uniqueSize().
 */
#include "app/models/findings/FindingListModel.h"

#include <QStringList>

#include "fundora/IO.h"
#include "fundora/text/Strings.h"

namespace relikto {
namespace {

// Formats a numbered text of the app's string table with n as its only argument; callers pick the
// singular or plural key.
QString countText(const char* key, std::int64_t n) {
    using namespace fundora::platform;
    return QString::fromStdString(format(L(StringTable::app, key), {n}));
}

// One "Skipped: ..." line per sentence.
QString skippedText(const QStringList& skipped) {
    using namespace fundora::platform;
    // An empty list gives an empty text.
    QStringList lines;
    for (const auto& why : skipped)
        lines.append(QString::fromStdString(format(L(StringTable::app, "SKIPPED_NOTE"), {why.toStdString()})));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

FindingListModel::FindingListModel(QObject* parent) : QAbstractListModel(parent) {}

int FindingListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant FindingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    // The section index comes from rebuildRows(), which takes it from sections_; a finding index
    // of -1 marks the header row.
    const FindingSection& s = sections_[static_cast<std::size_t>(row.section)];
    // Header roles describe the whole section: the item count is its number of findings and the
    // size its total, while roles that only findings fill give empty values.
    if (row.finding < 0) {
        switch (role) {
            case IsCategoryRole: return true;
            case SectionRole: return row.section;
            case Qt::DisplayRole:
            case NameRole: return s.name;
            case DescriptionRole: return s.description;
            case SymbolRole: return s.symbol;
            case ItemCountRole: return static_cast<int>(s.findings.size());
            case SizeRole: return static_cast<double>(s.total);
            case SizeTextRole: return QString::fromStdString(fundora::IO::sizeString(s.total));
            case CheckStateRole: return static_cast<int>(checkState(row.section));
            case IsSelectedRole: return checkState(row.section) == Qt::Checked;
            case ExpandedRole: return s.expanded;
            case SeverityRole: return purgora::rawValue(s.severity);
            case SeverityTextRole: return severityText(s.severity);
            case IconSourceRole:
            case PathRole: return QString();
            case GroupCountRole: return 0;
            case DetailsRole: return QStringList();
            case DetailTextRole: return QString();
            case CautionRole: return QString();
            case SkippedTextRole: return skippedText(s.skipped);
            // E.g. one finding uses ITEM_COUNT_ONE; three use ITEM_COUNT with 3.
            case CountTextRole: return countText(s.findings.size() == 1 ? "ITEM_COUNT_ONE" : "ITEM_COUNT",
                                                 static_cast<std::int64_t>(s.findings.size()));
            default: return {};
        }
    }
    // Finding rows repeat the section's symbol and expanded state, have no description or skipped
    // text, and count as one item.
    const Finding& f = s.findings[static_cast<std::size_t>(row.finding)];
    switch (role) {
        case IsCategoryRole: return false;
        case SectionRole: return row.section;
        case Qt::DisplayRole:
        case NameRole: return f.name;
        case DescriptionRole: return QString();
        case SymbolRole: return s.symbol;
        case IconSourceRole: return f.iconSource;
        case ItemCountRole: return 1;
        case SizeRole: return static_cast<double>(f.size);
        case SizeTextRole: return QString::fromStdString(fundora::IO::sizeString(f.size));
        case CheckStateRole: return static_cast<int>(f.selected ? Qt::Checked : Qt::Unchecked);
        case IsSelectedRole: return f.selected;
        case ExpandedRole: return s.expanded;
        case PathRole: return f.path;
        case GroupCountRole: return f.groupCount;
        case SeverityRole: return purgora::rawValue(f.severity);
        case SeverityTextRole: return severityText(f.severity);
        case DetailsRole: return f.details;
        case DetailTextRole: return f.details.join(QStringLiteral(" · "));
        case CautionRole: return f.caution;
        case SkippedTextRole: return QString();
        case CountTextRole:
            // Only a finding with a positive groupCount gets a count text; 0 gives an empty text,
            // 1 the singular key.
            return f.groupCount > 0 ? countText(f.groupCount == 1 ? "GROUP_COUNT_ONE" : "GROUP_COUNT", f.groupCount)
                                    : QString();
        default: return {};
    }
}

QHash<int, QByteArray> FindingListModel::roleNames() const {
    return {
        {IsCategoryRole, "isCategory"}, {SectionRole, "section"},       {NameRole, "name"},
        {DescriptionRole, "description"}, {SymbolRole, "symbol"},       {IconSourceRole, "iconSource"},
        {ItemCountRole, "itemCount"},   {SizeRole, "size"},             {SizeTextRole, "sizeText"},
        {CheckStateRole, "checkState"}, {IsSelectedRole, "isSelected"}, {ExpandedRole, "expanded"},
        {PathRole, "path"},             {GroupCountRole, "groupCount"}, {SeverityRole, "severity"},
        {SeverityTextRole, "severityText"}, {DetailsRole, "details"}, {CountTextRole, "countText"},
        {DetailTextRole, "detailText"}, {CautionRole, "caution"}, {SkippedTextRole, "skippedText"},
    };
}

// One reset for any change; countChanged only when the row count differs.
void FindingListModel::setSections(std::vector<FindingSection> sections) {
    const int before = count();
    beginResetModel();
    sections_ = std::move(sections);
    rebuildRows();
    endResetModel();
    if (count() != before) emit countChanged();
}

// Example: sections A (expanded, two findings) and B (collapsed) give four rows: {0,-1}, {0,0},
// {0,1}, {1,-1}. A section's rows are contiguous with the header first, which announceSection()
// and toggleExpanded() rely on.
void FindingListModel::rebuildRows() {
    rows_.clear();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        rows_.push_back({static_cast<int>(s), -1});
        if (!sections_[s].expanded) continue;
        for (std::size_t f = 0; f < sections_[s].findings.size(); ++f)
            rows_.push_back({static_cast<int>(s), static_cast<int>(f)});
    }
}

Qt::CheckState FindingListModel::checkState(int section) const {
    // An index outside the list, or a section without findings, reads as unchecked; e.g. 1 of 3
    // ticked gives partially checked, 3 of 3 checked.
    if (section < 0 || section >= static_cast<int>(sections_.size())) return Qt::Unchecked;
    const auto& findings = sections_[static_cast<std::size_t>(section)].findings;
    std::size_t ticked = 0;
    for (const auto& f : findings) ticked += f.selected ? 1 : 0;
    if (ticked == 0) return Qt::Unchecked;
    return ticked == findings.size() ? Qt::Checked : Qt::PartiallyChecked;
}

// Keeps the finding and its item, when there is one, agreeing on the tick, so whatever reads the
// item sees what the list shows.
void FindingListModel::setSelected(Finding& finding, bool selected) {
    finding.selected = selected;
    if (finding.item) finding.item->selected = selected;
}

// Linear search; -1 when the pair has no row, e.g. a finding of a collapsed section.
int FindingListModel::rowOf(int section, int finding) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].section == section && rows_[i].finding == finding) return static_cast<int>(i);
    return -1;
}

// The header and the visible findings of a section changed their ticks.
void FindingListModel::announceSection(int section) {
    // From the header the range runs over the following rows of the same section, so a collapsed
    // section announces only its header.
    const int first = rowOf(section);
    if (first < 0) return;
    int last = first;
    while (last + 1 < count() && rows_[static_cast<std::size_t>(last + 1)].section == section) ++last;
    emit dataChanged(index(first), index(last), {CheckStateRole, IsSelectedRole});
}

void FindingListModel::toggle(int row) {
    if (row < 0 || row >= count()) return;
    const Row r = rows_[static_cast<std::size_t>(row)];
    FindingSection& s = sections_[static_cast<std::size_t>(r.section)];
    if (r.finding < 0) {
        // A header click ticks every finding unless all are ticked already: a partially checked
        // section becomes fully checked, a fully checked one is cleared.
        const bool tick = checkState(r.section) != Qt::Checked;
        for (auto& f : s.findings) setSelected(f, tick);
    } else {
        Finding& f = s.findings[static_cast<std::size_t>(r.finding)];
        setSelected(f, !f.selected);
    }
    // The whole section is announced because a single tick also changes the header's state.
    announceSection(r.section);
}

void FindingListModel::setAllSelected(bool selected) {
    // A finding with a caution (a cache that may hold offline content) is ticked only by
    // itself, never by "select all".
    for (auto& s : sections_)
        for (auto& f : s.findings)
            if (!(selected && f.item && f.item->caution)) setSelected(f, selected);
    // Every row is announced, since any header may have changed.
    if (count() > 0) emit dataChanged(index(0), index(count() - 1), {CheckStateRole, IsSelectedRole});
}

void FindingListModel::toggleExpanded(int row) {
    if (row < 0 || row >= count()) return;
    const Row r = rows_[static_cast<std::size_t>(row)];
    if (r.finding >= 0) return;
    FindingSection& s = sections_[static_cast<std::size_t>(r.section)];
    const int n = static_cast<int>(s.findings.size());
    // A section without findings has no rows to insert or remove, so only its expanded flag flips.
    if (n == 0) {
        s.expanded = !s.expanded;
        emit dataChanged(index(row), index(row), {ExpandedRole});
        return;
    }
    if (s.expanded) {
        // The section's findings fill the n rows right after its header, so exactly that range is
        // removed or inserted; rebuildRows() runs between the begin and end calls.
        beginRemoveRows({}, row + 1, row + n);
        s.expanded = false;
        rebuildRows();
        endRemoveRows();
    } else {
        beginInsertRows({}, row + 1, row + n);
        s.expanded = true;
        rebuildRows();
        endInsertRows();
    }
    emit dataChanged(index(row), index(row), {ExpandedRole});
    emit countChanged();
}

// Counts ticked findings in every section, whether or not their rows are shown.
long FindingListModel::selectedCount() const {
    long n = 0;
    for (const auto& s : sections_)
        for (const auto& f : s.findings) n += f.selected ? 1 : 0;
    return n;
}

std::uint64_t FindingListModel::selectedSize() const {
    // Gathers the entries of every ticked finding, collapsed sections included, and lets
    // uniqueSize() size them together instead of adding up the findings' sizes.
    std::vector<FindingEntry> entries;
    for (const auto& s : sections_)
        for (const auto& f : s.findings)
            if (f.selected) entries.insert(entries.end(), f.entries.begin(), f.entries.end());
    return uniqueSize(std::move(entries));
}

std::uint64_t FindingListModel::totalSize() const {
    // Like selectedSize(), over every finding regardless of its tick.
    std::vector<FindingEntry> entries;
    for (const auto& s : sections_)
        for (const auto& f : s.findings) entries.insert(entries.end(), f.entries.begin(), f.entries.end());
    return uniqueSize(std::move(entries));
}

}  // namespace relikto
