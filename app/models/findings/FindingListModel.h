#pragma once
// The sections of a search as one list that QML views virtualise: each category's
// header row, then (while the section is expanded) a row per finding.
//
// Roles: isCategory, section (index of the category), name, description, symbol,
// iconSource, itemCount, size, sizeText, checkState (Qt::Unchecked, PartiallyChecked
// for a category with some findings ticked, Checked), isSelected, expanded, path,
// groupCount, severity (0 low ... 3 critical), severityText, details (a list of lines),
// detailText (the details in one line), countText ("3 items" for a category, "4 paths"
// for a group, "" otherwise), caution (a finding's caution, "" when none), skippedText
// (a category's "Skipped: ..." lines, one per profile or place its search passed over;
// "" when none).
//
// Ticks: setting a finding's tick sets its item's `selected` flag with it; a
// category's tick sets every finding of it. The owner calls these only while its
// engine is idle (the worker owns the items during a run). Main thread only.
#include <cstdint>
#include <vector>

#include <QAbstractListModel>

#include "app/models/findings/FindingSection.h"

namespace relikto {

class FindingListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IsCategoryRole = Qt::UserRole + 1,
        SectionRole,
        NameRole,
        DescriptionRole,
        SymbolRole,
        IconSourceRole,
        ItemCountRole,
        SizeRole,
        SizeTextRole,
        CheckStateRole,
        IsSelectedRole,
        ExpandedRole,
        PathRole,
        GroupCountRole,
        SeverityRole,
        SeverityTextRole,
        DetailsRole,
        CountTextRole,
        DetailTextRole,
        CautionRole,
        SkippedTextRole,
    };
    Q_ENUM(Role)

    explicit FindingListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<FindingSection>& sections() const { return sections_; }

    // Replaces every section (one model reset).
    void setSections(std::vector<FindingSection> sections);
    // The category's tick state: Qt::Unchecked, Qt::PartiallyChecked or Qt::Checked.
    Qt::CheckState checkState(int section) const;
    // A category row: ticks every finding unless all are ticked, then unticks them.
    // A finding row: flips its tick. Out of range: nothing.
    void toggle(int row);
    // Ticks (or unticks) every finding; ticking leaves out those with a caution.
    void setAllSelected(bool selected);
    // A category row: shows or hides its findings. Other rows: nothing.
    void toggleExpanded(int row);
    // The list row of a category's header, or of a finding (-1 when hidden or absent).
    int rowOf(int section, int finding = -1) const;

    // Over the ticked findings: how many, and their bytes with each path counted once.
    long selectedCount() const;
    std::uint64_t selectedSize() const;
    // Over every finding, each path counted once.
    std::uint64_t totalSize() const;

signals:
    void countChanged();

private:
    struct Row {
        int section;
        int finding;  // -1 for the category's header
    };
    void rebuildRows();
    void setSelected(Finding& finding, bool selected);
    void announceSection(int section);

    std::vector<FindingSection> sections_;
    std::vector<Row> rows_;
};

}  // namespace relikto
