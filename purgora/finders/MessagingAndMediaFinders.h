#pragma once
// Cleanup categories of third-party messaging, mail and music applications
// (WhatsApp's has its own file):
// - MessengerFinder: the visible entries of the cache folder of Messenger's container
//   (Data/Library/Caches), one item each.
// - SpotifyFinder: the visible entries of Caches/com.spotify.client whose path on the
//   volume has a component "Browser" or "Data", then Caches/com.spotify.installer as
//   one item when it is a folder.
// - ThunderbirdFinder: the folder Caches/Thunderbird as one item, when it is a folder.
#include "purgora/finders/PredefinedFinder.h"

namespace purgora {

class MessengerFinder final : public PredefinedFinder {
public:
    MessengerFinder();
    void search() override;
};

class SpotifyFinder final : public PredefinedFinder {
public:
    SpotifyFinder();
    void search() override;
};

class ThunderbirdFinder final : public PredefinedFinder {
public:
    ThunderbirdFinder();
    void search() override;
};

}  // namespace purgora
