#pragma once
// Cleanup categories of Apple's own applications. Each collects the visible entries
// of fixed folders, one unselected item per entry, measured when found:
// - AppleMapsFinder (the only "special" category): the cache folder of Maps' container
//   (Data/Library/Caches), then the Caches/com.apple.Maps.Suggestions folder as one
//   item named "Suggestions".
// - AppleMusicFinder: Caches/com.apple.Music, then ~/Music/iTunes/Album Artwork as one item.
// - AppleTvFinder: Caches/com.apple.TV.   SafariFinder: Caches/com.apple.safari.
// - FaceTimeFinder, MessagesFinder: the cache folders of their containers
//   (Data/Library/Caches); never the containers' Data, which is the applications' own.
// - MailAttachmentsFinder: Mail's "Mail Downloads" folder, then every file inside
//   each "Attachments" folder below ~/Library/Mail (each file its own item).
#include "purgora/finders/PredefinedFinder.h"

namespace purgora {

class AppleMapsFinder final : public PredefinedFinder {
public:
    AppleMapsFinder();
    void search() override;
};

class AppleMusicFinder final : public PredefinedFinder {
public:
    AppleMusicFinder();
    void search() override;
};

class AppleTvFinder final : public PredefinedFinder {
public:
    AppleTvFinder();
    void search() override;
};

class FaceTimeFinder final : public PredefinedFinder {
public:
    FaceTimeFinder();
    void search() override;
};

class MessagesFinder final : public PredefinedFinder {
public:
    MessagesFinder();
    void search() override;
};

class SafariFinder final : public PredefinedFinder {
public:
    SafariFinder();
    void search() override;
};

class MailAttachmentsFinder final : public PredefinedFinder {
public:
    MailAttachmentsFinder();
    void search() override;
};

}  // namespace purgora
