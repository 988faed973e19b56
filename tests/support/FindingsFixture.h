#pragma once
// For the cleanup and privacy models' tests: a Mac volume installed as the process
// context with settings in a temporary folder, waits for a model's runs on Qt's event
// loop, and relikto-cli's JSON for the same volume.
#include <string>

#include <QSignalSpy>
#include <nlohmann/json.hpp>

#include "app/models/findings/FindingsModel.h"
#include "cli/CliRun.h"
#include "support/MacVolume.h"
#include "support/ModelFixture.h"
#include "support/Settings.h"

namespace testsupport {

struct FindingsVolume {
    MacVolume volume{"ann"};
    SettingsGuard settings;
    ContextGuard context = volume.install();

    // Whether relikto-cli is part of this build (it is not in the ThreadSanitizer one).
    static constexpr bool cliBuilt() {
#ifdef RELIKTO_NO_CLI
        return false;
#else
        return true;
#endif
    }

    nlohmann::json cliJson(const std::string& command) const {
        const CliRun run = cli(command + " --json --root '" + volume.root() + "' --home " + volume.home());
        if (run.status != 0) return nullptr;
        return nlohmann::json::parse(run.out);
    }
};

// Runs `action`, then waits for the search it leads to (directly, or after a cleaning
// run) to be delivered and the model to be idle.
template <typename Action>
bool searched(relikto::FindingsModel& model, Action action) {
    QSignalSpy finished(&model, &relikto::FindingsModel::searchFinished);
    action();
    return waitUntil([&] { return finished.count() > 0 && !model.isSearching() && !model.isCleaning(); });
}

// The list row of a finding by its category's and its own name; -1 when not shown.
inline int rowNamed(const relikto::FindingsModel& model, const QString& category, const QString& name = {}) {
    const auto& sections = model.rows()->sections();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (sections[s].name != category) continue;
        if (name.isEmpty()) return model.rows()->rowOf(static_cast<int>(s));
        for (std::size_t f = 0; f < sections[s].findings.size(); ++f)
            if (sections[s].findings[f].name == name) return model.rows()->rowOf(static_cast<int>(s), static_cast<int>(f));
    }
    return -1;
}

}  // namespace testsupport
