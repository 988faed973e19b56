#pragma once
// Everything one scan category found: its findings in insertion order, with the
// category's name, icon, description and severity.
//
// Shared (std::shared_ptr) by its category, the engine and the app. Not synchronised:
// the engine's worker fills and thins it during a run; others read it afterwards.
#include <memory>
#include <vector>

#include "purgora/engine/CleanerItem.h"

namespace purgora {

// What a search found and left out because the keep list keeps it.
struct KeptFinding {
    std::string identifier;  // as found
    std::string keptBy;      // the keep-list entry that keeps it
    Url url;
};

class CleanerResult final : public ICleanerBase {
public:
    CleanerResult(std::string name, std::optional<Image> icon, std::optional<std::string> description,
                  std::optional<std::string> bundleIdentifier, std::optional<CleanerSeverity> customSeverity);

    std::optional<CleanerSeverity> customSeverity;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> description;
    std::vector<std::shared_ptr<CleanerItem>> items;
    // Findings the keep list kept out of `items` during the last search, in listing order.
    std::vector<KeptFinding> kept;
    // What the last search passed over on purpose and why, one sentence each ("Firefox:
    // profile x is in use by a running browser (process 4242)").
    std::vector<std::string> skipped;

    std::string name() const override { return name_; }
    std::optional<Image> icon() const override { return icon_; }
    std::string detail() const override { return ""; }
    long count() const override;
    CleanerSeverity severity() const override;

    void add(const Url& url);
    void add(std::shared_ptr<CleanerItem> item);
    // Adds an item for `url` only when something exists there.
    void add(const Url& url, std::optional<Image> alternateIcon, std::optional<std::string> name);
    // As above, with the existing ones of `suburls` as the item's suburls.
    void add(const Url& url, std::optional<std::string> name, const std::vector<Url>& suburls);

    std::uint64_t totalSize() const;
    // Sum of size() over selected items (an item without url contributes its suburls).
    std::uint64_t selectedSize() const;
    long selectedCount() const;
    bool isEmpty() const { return items.empty(); }
    bool hasDeletableItems() const;
    void removeAllItems() {
        items.clear();
        kept.clear();
        skipped.clear();
    }
    void removeItem(std::size_t index);

    // Stable sorts; `ascending` false reverses. By name: code points of the canonical
    // forms, case-sensitive. By size descending and by count also order each item's
    // details by count (see the implementation for the exact rule).
    void sortItemsByName(bool ascending);
    void sortItemsBySize(bool ascending);
    void sortItemsByCount(bool ascending);

private:
    std::string name_;
    std::optional<Image> icon_;
};

}  // namespace purgora
