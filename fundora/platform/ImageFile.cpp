/*
 * Decides whether a file is a decodable image from the first 16 bytes of its header, read through
 * a descriptor opened inside the volume. Only regular files are read. An icns header is also
 * checked against the file's size.
 */
#include "fundora/platform/ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "fundora/fs/UniqueFd.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::platform {

bool loadsAsImage(const std::string& hostPath) {
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer; O_NOCTTY keeps a terminal device
    // from becoming the controlling terminal.
    fs::UniqueFd fd = openInVolume(hostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    unsigned char h[16] = {};
    // Fewer than 8 bytes (or a read error) cannot hold any checked signature; bytes past what was
    // read stay zero for the 6-byte GIF comparison.
    if (::read(fd.get(), h, sizeof h) < 8) return false;
    if (std::memcmp(h, "icns", 4) == 0) {
        // The container's length field must cover at least one element and not exceed the file.
        const unsigned long length = (unsigned long)h[4] << 24 | (unsigned long)h[5] << 16 | h[6] << 8 | h[7];
        return length > 8 && length <= static_cast<unsigned long>(st.st_size);
    }
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(h, png, sizeof png) == 0) return true;
    if (h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) return true;                          // JPEG
    if (std::memcmp(h, "II*\0", 4) == 0 || std::memcmp(h, "MM\0*", 4) == 0) return true;    // TIFF
    return std::memcmp(h, "GIF87a", 6) == 0 || std::memcmp(h, "GIF89a", 6) == 0;
}

}  // namespace fundora::platform
