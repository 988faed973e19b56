#pragma once
// The installed-application catalogue, rebuilt on every request (nothing is cached):
// the bundles directly inside /Applications and ~/Applications that have an
// Info.plist with a string CFBundleIdentifier, each with the bundles nested in it.
// Runs on the calling thread (normally the engine's worker); no shared state.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "fundora/apps/App.h"

namespace fundora {

struct Apps {
    // Both application folders, /Applications first, sorted by name (stable, code-point
    // order of the canonical forms). With `excludingSystem`, "com.apple.*" bundles are left out.
    static std::vector<std::shared_ptr<App>> installed(bool excludingSystem);
    // Every application whose data must never be offered as a remnant: the catalogue
    // above plus the applications in plain subfolders of both application folders
    // (Utilities, suite and store folders), down to subfolders three levels deep, and
    // application bundles that are links inside the volume (links to plain folders are
    // not entered). Bundles, and folders with a package name, are never entered as
    // subfolders. Costs one listing per plain subfolder more than installed(). Same
    // order rule.
    // With `unreadable`, every bundle found on the way that could not be read as an
    // application (its Info.plist missing, unreadable, oversized, malformed or without
    // an identifier), and every application folder or plain subfolder that is there but
    // cannot be listed, is appended to it: what they hold is unknown, and no remnant may
    // be taken for one without a word.
    static std::vector<std::shared_ptr<App>> installedAnywhere(bool excludingSystem,
                                                               std::vector<Url>* unreadable = nullptr);
    // How deep installedAnywhere() looks: /Applications/A/B/C/X.app is found, a fourth
    // level of plain subfolders is not listed.
    static constexpr int kSubfolderDepth = 3;
    // One record; none when the folder has no readable Info.plist dictionary with a string
    // identifier, or is a system bundle to exclude.
    static std::shared_ptr<App> application(const Url& bundle, bool includingChildren, bool excludingSystem);
    // The .app, .appex and .xpc bundles in Contents/Library, Contents/PlugIns,
    // Contents/Library/LoginItems and Contents/XPCServices, in that order. Those folders
    // and the bundles in them may be links inside the volume; never outside it.
    static std::vector<std::shared_ptr<App>> children(const Url& bundle, bool excludingSystem);
    // The first application bundle below the folder's Products subfolder: its name
    // (".app" removed) and icon.
    static std::optional<std::pair<std::string, platform::Image>> builtProduct(const Url& folder);
};

}  // namespace fundora
