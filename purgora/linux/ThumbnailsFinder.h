#pragma once
// The thumbnails the desktop keeps of files (~/.cache/thumbnails): one group item per
// size folder (normal, large, x-large, xx-large) and per folder of failed attempts
// (fail/<program>), named by its path below ~/.cache/thumbnails, holding its
// thumbnails. A thumbnail is a regular file whose name is 32 hexadecimal characters
// (the MD5 of the file's URI) followed by ".png"; anything else in those folders —
// other files, links, folders — is left alone and not counted. The folders themselves
// stay. A folder that is a link, or lies behind one (~/.cache itself included), is
// not listed.
#include <string_view>

#include "purgora/finders/PredefinedFinder.h"

namespace purgora::desktop {

class ThumbnailsFinder final : public PredefinedFinder {
public:
    ThumbnailsFinder();
    void search() override;

    // Whether a file name is a thumbnail's: 32 hex digits, then ".png".
    static bool isThumbnailName(std::string_view name);
};

}  // namespace purgora::desktop
