#pragma once
// Thumbnails of deleted files: the thumbnails in ~/.cache/thumbnails (the folders
// ThumbnailsFinder searches, by the same name rule) whose PNG text chunk "Thumb::URI"
// names a file:// path that no longer exists on this computer — they still show what
// the file looked like. One group item holding them all, with the detail
// "Thumbnails: N". Only the first kMaxBytes of each thumbnail are read, as a regular
// file beneath the home; chunks are read within those bytes and their declared
// lengths are never trusted beyond them. A path whose existence cannot be decided
// (no permission on the way) counts as existing, and so does a file whose folder is
// missing too (it may be on a drive or network folder not mounted now): nothing is
// offered by a guess.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "purgora/privacy/PrivacyCategory.h"

namespace purgora::desktop {

class DeletedFileThumbnails final : public PrivacyCategory {
public:
    DeletedFileThumbnails();
    void search() override;

    static constexpr std::size_t kMaxBytes = 64 * 1024;
    // The value of the tEXt chunk "Thumb::URI" in the PNG bytes (up to the first IDAT);
    // none when the bytes are no PNG or hold no such chunk.
    static std::optional<std::string> thumbUri(std::string_view png);
    // The path a "file://" URI names, percent-decoded; none for other URIs, a host
    // other than "" or "localhost", or a bad escape.
    static std::optional<std::string> filePath(std::string_view uri);
};

}  // namespace purgora::desktop
