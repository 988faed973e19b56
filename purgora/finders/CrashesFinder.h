#pragma once
// Crash reports: one group item each for the crash folders of Vivaldi, Google Chrome,
// Firefox and Thunderbird that exist (in that order, with the application's icon),
// then one item per visible entry of ~/Library/Application Support/CrashReporter.
#include "purgora/finders/PredefinedFinder.h"

namespace purgora {

class CrashesFinder final : public PredefinedFinder {
public:
    CrashesFinder();
    void search() override;

    const Url crashReporterUrl;

private:
    explicit CrashesFinder(Url crashReporter);
};

}  // namespace purgora
