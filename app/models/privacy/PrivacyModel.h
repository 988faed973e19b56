#pragma once
// The privacy place: the library's ten privacy categories on the privacy engine. The
// window shows the categories that found traces (the engine's order: by name), each
// with its severity, and each trace with its details and size. Before deleting a ticked
// trace whose severity is critical (cookies, saved cards, form values, Safari's
// history) the model asks once, naming every such trace and what makes it critical
// ("Safari: Database (Items, Visits)").
// Everything else (ticks, summary, cleaning, failures) is FindingsModel's.
//
// Thread rules: a QObject of the GUI thread; the engine's events arrive through the
// platform main queue (install QtMainQueue first). The engine is joined when the model
// is destroyed.
#include <memory>

#include "app/models/findings/FindingsModel.h"

namespace purgora {
class PrivacyProtector;
class IPrivacyProtectorCategory;
}

namespace relikto {

class PrivacyModel final : public FindingsModel {
    Q_OBJECT
public:
    explicit PrivacyModel(QObject* parent = nullptr);
    // An engine with other categories (tests).
    explicit PrivacyModel(std::shared_ptr<purgora::PrivacyProtector> engine, QObject* parent = nullptr);
    ~PrivacyModel() override;

    const std::shared_ptr<purgora::PrivacyProtector>& engine() const { return engine_; }

    static QString symbolFor(const purgora::IPrivacyProtectorCategory& category);

protected:
    bool engineBusy() const override;
    void engineStop() override;
    bool engineStopped() const override;
    void engineStartSearch() override;
    void engineStartCleaning() override;
    std::vector<FindingSection> takeSections() override;
    std::vector<purgora::CleaningFailure> engineFailures() const override;
    std::vector<std::pair<QString, QString>> engineUnreadable() const override;
    QStringList confirmationItems() const override;

private:
    class Delegate;
    std::shared_ptr<purgora::PrivacyProtector> engine_;
    std::shared_ptr<Delegate> delegate_;
};

}  // namespace relikto
