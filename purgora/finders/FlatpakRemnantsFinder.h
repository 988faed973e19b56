#pragma once
// The scan category that finds what removed Flatpak applications left behind on this
// computer: every folder directly in ~/.var/app whose name is not the id of an
// application installed in any Flatpak installation (fundora::flatpak::FlatpakCatalogue).
// Ids are compared as whole strings, byte for byte. Hidden folders, files and links
// are never reported, nor are folders the keep list keeps (recorded in the result's
// `kept` list).
//
// One item per folder, in listing order, measured when found, each with its reason
// ("No installed Flatpak application has the id …") and last change, and a caution
// when an installed id differs only in case, when an application of that id is running
// now (fundora::flatpak::RunningFlatpaks), or when anything in the folder changed
// within kRecentSeconds of the clock (in the future included). When an installation
// could not be read (see FlatpakCatalogue::read), every item carries the caution that
// an application there may still be installed, and unreadableInstallations() (and
// notes(), kind "Flatpak") names each such installation.
//
// ~/.var/app is listed beneath the home without following a link in any component
// (see fundora/protection/HomeFolders.h): when it, or ~/.var, is a link, nothing is
// listed and a diagnostic says so.
// search() runs on the engine's worker thread and stops between its steps when asked;
// set the clock before a search.
#include <cstdint>
#include <functional>

#include "fundora/flatpak/FlatpakCatalogue.h"
#include "purgora/engine/IDiskCleanerCategory.h"
#include "purgora/finders/LeftoverNotes.h"

namespace purgora {

class FlatpakRemnantsFinder final : public IDiskCleanerCategory, public LeftoverNotes {
public:
    FlatpakRemnantsFinder();

    std::shared_ptr<CleanerResult> result() const override { return result_; }
    std::optional<Image> icon() const override { return icon_; }
    void search() override;

    // ~/.var/app of the process context's home.
    static Url appDataFolder();
    // Whether a finding is a folder directly in appDataFolder().
    static bool isAppData(const CleanerItem& item);
    // The installations the last search could not read (read after it finished).
    const std::vector<fundora::flatpak::UnreadableInstallation>& unreadableInstallations() const {
        return unreadableInstallations_;
    }
    // One failing-closed note per installation that could not be read.
    std::vector<LeftoverNote> notes() const override;

    static constexpr std::int64_t kRecentSeconds = 24 * 60 * 60;
    // Seconds since 1970; the system clock unless replaced (tests inject one).
    using Clock = std::function<std::int64_t()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    std::int64_t now() const;

private:
    Clock clock_;
    std::optional<Image> icon_;
    std::shared_ptr<CleanerResult> result_;
    std::vector<fundora::flatpak::UnreadableInstallation> unreadableInstallations_;
};

}  // namespace purgora
