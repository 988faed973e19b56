#pragma once
// Cleanup categories of web browsers (Safari's is with Apple's applications):
// - BraveFinder: the folder Caches/BraveBrowser as one item, when it is a folder.
// - ChromeFinder: the entries at any depth below Caches/Google/Chrome named one of
//   filesAndDirectories; a matched folder is offered whole and not searched further.
// - FirefoxFinder: the visible entries of Caches/Firefox/Profiles (one cache folder per
//   profile), each one item.
// No entry inside another entry of the same category is offered: a category's total is
// what deleting its items frees.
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
