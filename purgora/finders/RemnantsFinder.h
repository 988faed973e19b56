#pragma once
// The scan category that finds what removed applications left behind: folders in
// ~/Library/Containers, and three-part reverse-domain folders in ~/Library/Caches,
// whose name is not the bundle identifier of an installed application or of a bundle
// nested in one. Apple's "com.apple.*" folders and hidden folders are never reported.
//
// Names are compared as whole strings, case-sensitively, with canonically equivalent
// forms equal. One item per folder, containers first, each in listing order, each
// measured when found. search() runs on the engine's worker thread.
#include "purgora/engine/IDiskCleanerCategory.h"

namespace purgora {

class RemnantsFinder final : public IDiskCleanerCategory {
public:
    RemnantsFinder();

    std::shared_ptr<CleanerResult> result() const override { return result_; }
    std::optional<Image> icon() const override { return icon_; }
    void search() override;

    // Which root a finding came from (for tools that label them).
    enum class Kind { container, cache };
    static Kind kindOf(const CleanerItem& item);

private:
    std::optional<Image> icon_;
    std::shared_ptr<CleanerResult> result_;
};

}  // namespace purgora
