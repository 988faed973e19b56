#pragma once
// Cleanup categories of web browsers (Safari's is with Apple's applications):
// - BraveFinder: the folder Caches/BraveBrowser as one item, when it is a folder.
// - ChromeFinder: the entries at any depth below Caches/Google/Chrome named one of
//   filesAndDirectories; a matched folder is searched further.
// - FirefoxFinder: every entry at any depth below Caches/Firefox/Profiles, each its own
//   item (a folder and each thing inside it).
#include "purgora/finders/PredefinedFinder.h"

namespace purgora {

class BraveFinder final : public PredefinedFinder {
public:
    BraveFinder();
    void search() override;
};

class ChromeFinder final : public PredefinedFinder {
public:
    ChromeFinder();
    void search() override;

    const std::vector<std::string> filesAndDirectories;
};

class FirefoxFinder final : public PredefinedFinder {
public:
    FirefoxFinder();
    void search() override;
};

}  // namespace purgora
