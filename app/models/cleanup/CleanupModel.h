#pragma once
// The cleanup place: the cleanup categories of the open place (the Mac volume's
// twenty, or this computer's) on their own engine. Each search installs fresh
// categories; the window shows those that found something, in the
// engine's order, each with its symbol, description, findings and total. Everything
// else (ticks, summary, cleaning, failures) is FindingsModel's.
//
// Thread rules: a QObject of the GUI thread; the engine's events arrive through the
// platform main queue (install QtMainQueue first). The engine is joined when the model
// is destroyed.
#include <memory>

#include "app/models/findings/FindingsModel.h"

namespace purgora {
class DiskCleaner;
class IDiskCleanerCategory;
}

namespace relikto {

class CleanupModel final : public FindingsModel {
    Q_OBJECT
public:
    explicit CleanupModel(QObject* parent = nullptr);
    // An engine with other categories (tests); every search runs them again.
    explicit CleanupModel(std::shared_ptr<purgora::DiskCleaner> engine, QObject* parent = nullptr);
    ~CleanupModel() override;

    const std::shared_ptr<purgora::DiskCleaner>& engine() const { return engine_; }

    // The symbol of the window's set that stands for the category.
    static QString symbolFor(const purgora::IDiskCleanerCategory& category);

protected:
    bool engineBusy() const override;
    void engineStop() override;
    bool engineStopped() const override;
    void engineStartSearch() override;
    void engineStartCleaning() override;
    std::vector<FindingSection> takeSections() override;
    std::vector<purgora::CleaningFailure> engineFailures() const override;

private:
    class Delegate;
    std::shared_ptr<purgora::DiskCleaner> engine_;
    std::shared_ptr<Delegate> delegate_;
};

}  // namespace relikto
