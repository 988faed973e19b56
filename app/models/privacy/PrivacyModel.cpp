#include "app/models/privacy/PrivacyModel.h"

#include "app/models/findings/CategorySymbols.h"
#include "fundora/platform/ProcessContext.h"
#include "purgora/privacy/PrivacyProtector.h"

namespace relikto {
namespace {

// " (Cookies, Visits)": what makes a finding critical, by the names of its critical details.
QString criticalDetails(const purgora::CleanerItem& item) {
    QStringList names;
    for (const auto& d : item.details)
        if (d->severity() == purgora::CleanerSeverity::critical) names.append(QString::fromStdString(d->name()));
    return names.isEmpty() ? QString() : QStringLiteral(" (") + names.join(QStringLiteral(", ")) + u')';
}

}  // namespace

// The engine holds its delegate weakly: this small object is what it holds, so that a
// destroyed model simply stops receiving events.
class PrivacyModel::Delegate final : public purgora::PrivacyProtectorDelegate {
public:
    explicit Delegate(PrivacyModel& model) : model_(model) {}
    void protectorDidStartSearch() override { model_.searchStarted(); }
    // The result's name is set when it is made and never changed: reading it here, while
    // the worker fills the result's items, touches nothing the worker writes.
    void protectorWillSearchCategory(const std::shared_ptr<purgora::CleanerResult>& result) override {
        model_.categorySearched(QString::fromStdString(result->name()));
    }
    void protectorDidUpdateSearchProgress(float fraction) override { model_.progressed(fraction); }
    void protectorDidUpdateCleaningProgress(float fraction) override { model_.progressed(fraction); }
    void protectorDidFinishSearch() override { model_.searchEnded(); }
    void protectorDidStartCleaning() override { model_.cleaningStarted(); }
    void protectorWillRemoveItem(const fundora::Url& url) override { model_.removing(url); }
    void protectorDidFinishCleaning() override { model_.cleaningEnded(); }

private:
    PrivacyModel& model_;
};

PrivacyModel::PrivacyModel(QObject* parent) : PrivacyModel(std::make_shared<purgora::PrivacyProtector>(), parent) {}

PrivacyModel::PrivacyModel(std::shared_ptr<purgora::PrivacyProtector> engine, QObject* parent)
    : FindingsModel(parent), engine_(std::move(engine)), delegate_(std::make_shared<Delegate>(*this)) {
    engine_->setDelegate(delegate_);
}

PrivacyModel::~PrivacyModel() { engine_->setDelegate({}); }

QString PrivacyModel::symbolFor(const purgora::IPrivacyProtectorCategory& category) {
    // The one general category is the recent-items lists.
    return categorySymbol(category.bundleIdentifier(), "clock");
}

bool PrivacyModel::engineBusy() const { return engine_->isRunning(); }

void PrivacyModel::engineStop() { engine_->stop(); }

bool PrivacyModel::engineStopped() const { return engine_->lastRunStopped(); }

void PrivacyModel::engineStartSearch() { engine_->startSearch(); }

void PrivacyModel::engineStartCleaning() { engine_->startCleaning(); }

std::vector<FindingSection> PrivacyModel::takeSections() {
    std::vector<FindingSection> sections;
    for (const auto& category : engine_->categories()) {
        const auto& result = category->result();
        // A category that found nothing but passed something over still says so.
        if (result->items.empty() && result->skipped.empty()) continue;
        sections.push_back(makeSection(*result, symbolFor(*category)));
    }
    return sections;
}

std::vector<purgora::CleaningFailure> PrivacyModel::engineFailures() const { return engine_->lastCleaningFailures(); }

std::vector<std::pair<QString, QString>> PrivacyModel::engineUnreadable() const {
    std::vector<std::pair<QString, QString>> out;
    const auto context = fundora::platform::current();
    for (const auto& trace : engine_->unreadableTraces())
        out.emplace_back(QString::fromStdString(context->volumePath(trace.url.path)),
                         QString::fromStdString(trace.reason));
    return out;
}

QStringList PrivacyModel::confirmationItems() const {
    QStringList named;
    for (const auto& section : rows()->sections())
        for (const auto& finding : section.findings)
            if (finding.selected && finding.severity == purgora::CleanerSeverity::critical)
                named.append(section.name + QStringLiteral(": ") + finding.name + criticalDetails(*finding.item));
    return named;
}

}  // namespace relikto
