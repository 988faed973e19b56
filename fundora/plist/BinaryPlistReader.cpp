/*
 * Parses the binary property-list format into PlistValue trees. read checks the "bplist00" header
 * and the 32-byte trailer, which gives the widths of offsets and references, the object count, the
 * top object and the start of the offset table. object then decodes each object by its marker,
 * recursing through array and dict for containers. Every offset and length is checked against the
 * start of the offset table. A depth limit, a budget of objects per file and a set of containers
 * being read bound the work on fanned-out or cyclic files.
 */
#include "fundora/plist/BinaryPlistReader.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "fundora/plist/PlistText.h"

namespace fundora::platform {
namespace {

constexpr std::size_t kHeader = 8, kTrailer = 32;

std::uint64_t bigEndian(const unsigned char* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

class Reader {
public:
    // Shared objects are read once per reference; the budget keeps a file whose
    // references fan out (each array naming the next twice...) from taking forever.
    Reader(const unsigned char* data, std::size_t size, int maxDepth)
        : d_(data), size_(size), maxDepth_(maxDepth), budget_(16 * static_cast<std::uint64_t>(size) + 4096) {}

    std::optional<PlistValue> read() {
        if (size_ < kHeader + kTrailer || std::memcmp(d_, "bplist00", 8) != 0) return std::nullopt;
        const unsigned char* t = d_ + size_ - kTrailer;
        // Trailer layout: bytes 6 and 7 hold the offset and reference widths, followed by three
        // 8-byte big-endian fields: the object count, the top object's index and where the offset
        // table starts.
        offsetSize_ = t[6];
        refSize_ = t[7];
        objects_ = bigEndian(t + 8, 8);
        const std::uint64_t top = bigEndian(t + 16, 8);
        table_ = bigEndian(t + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return std::nullopt;
        if (table_ < kHeader || table_ >= size_ - kTrailer) return std::nullopt;
        // Every entry of the offset table must fit between the table's start and the trailer:
        // objects_ * offsetSize_ <= size - 32 - table_, written as a division so it cannot
        // overflow.
        if (objects_ == 0 || objects_ > (size_ - kTrailer - table_) / offsetSize_) return std::nullopt;
        onPath_.assign(objects_, false);
        return object(top, 0);
    }

private:
    bool offsetOf(std::uint64_t index, std::uint64_t& offset) const {
        if (index >= objects_) return false;
        offset = bigEndian(d_ + table_ + index * offsetSize_, offsetSize_);
        // Each object must start between the header and the table. Every later fits() test
        // measures against table_, so no object's bytes are read from the offset table or the
        // trailer.
        return offset >= kHeader && offset < table_;
    }

    // Element count from the marker's low nibble, or from the integer object after it.
    bool count(std::uint64_t& at, std::uint64_t& n) const {
        // A low nibble of 0xF means the real count follows as an integer object. For example,
        // bytes 5F 10 14 mean an ASCII string of 0x14 = 20 bytes.
        n = d_[at] & 0x0F;
        ++at;
        if (n != 0x0F) return true;
        if (at >= table_ || (d_[at] >> 4) != 0x1) return false;
        const std::size_t width = std::size_t{1} << (d_[at] & 0x0F);
        if (width > 8 || at + 1 + width > table_) return false;
        n = bigEndian(d_ + at + 1, width);
        at += 1 + width;
        return true;
    }

    // Written as a division so that a huge n cannot overflow n * unit. Callers keep at <= table_,
    // so table_ - at cannot wrap.
    bool fits(std::uint64_t at, std::uint64_t n, std::uint64_t unit) const { return n <= (table_ - at) / unit; }

    std::optional<PlistValue> object(std::uint64_t index, int depth) {
        std::uint64_t at = 0;
        // A container met again while it is still being read fails here as a cycle. Scalars are
        // never marked, so they may be shared freely.
        if (budget_ == 0 || depth > maxDepth_ || !offsetOf(index, at) || onPath_[index]) return std::nullopt;
        --budget_;
        const unsigned char marker = d_[at];
        const unsigned kind = marker >> 4, low = marker & 0x0F;
        switch (kind) {
            case 0x0:
                if (marker == 0x08) return PlistValue(false);
                if (marker == 0x09) return PlistValue(true);
                return std::nullopt;
            case 0x1: {
                const std::size_t width = std::size_t{1} << low;
                if (width > 16 || !fits(at + 1, width, 1)) return std::nullopt;
                // 16-byte integers carry the value in their low 8 bytes.
                const std::size_t skip = width > 8 ? width - 8 : 0;
                std::uint64_t v = bigEndian(d_ + at + 1 + skip, width - skip);
                // 1-, 2- and 4-byte integers come out non-negative. An 8-byte value with its top
                // bit set becomes negative through the signed cast.
                return PlistValue(static_cast<std::int64_t>(v));
            }
            case 0x2:
            case 0x3: {
                // Marker 0x22 is a 4-byte float and 0x23 an 8-byte double. 0x33 is a date,
                // returned as its plain 8-byte double.
                const std::size_t width = kind == 0x3 ? 8 : std::size_t{1} << low;
                if ((kind == 0x3 && marker != 0x33) || (width != 4 && width != 8) || !fits(at + 1, width, 1))
                    return std::nullopt;
                const std::uint64_t bits = bigEndian(d_ + at + 1, width);
                if (width == 4) {
                    float f;
                    const auto b32 = static_cast<std::uint32_t>(bits);
                    std::memcpy(&f, &b32, 4);
                    return PlistValue(static_cast<double>(f));
                }
                double v;
                std::memcpy(&v, &bits, 8);
                return PlistValue(v);
            }
            case 0x4:
            case 0x5:
            case 0x6: {
                std::uint64_t n = 0;
                // Kind 0x4 is raw data, 0x5 an ASCII string, and 0x6 big-endian UTF-16, whose
                // count is in code units of two bytes each.
                if (!count(at, n) || !fits(at, n, kind == 0x6 ? 2 : 1)) return std::nullopt;
                const unsigned char* p = d_ + at;
                if (kind == 0x4) return PlistValue(PlistValue::Data(p, p + n));
                if (kind == 0x5) return PlistValue(std::string(reinterpret_cast<const char*>(p), n));
                auto text = plisttext::utf16ToUtf8(p, static_cast<std::size_t>(n), true);
                if (!text) return std::nullopt;
                return PlistValue(std::move(*text));
            }
            case 0x8:  // UID: kept as its number
                // A UID takes low+1 bytes: marker 0x80 is followed by one byte, 0x83 by four.
                if (!fits(at + 1, low + 1u, 1)) return std::nullopt;
                return PlistValue(static_cast<std::int64_t>(bigEndian(d_ + at + 1, low + 1u)));
            case 0xA:
            case 0xC:
            case 0xD: {
                std::uint64_t n = 0;
                // 0xA is an array, 0xC a set (read as an array), and 0xD a dictionary, which
                // stores n key references followed by n value references.
                const std::uint64_t perEntry = kind == 0xD ? 2 : 1;
                if (!count(at, n) || !fits(at, n, perEntry * refSize_)) return std::nullopt;
                // The container is marked only while its children are read. Several parents may
                // therefore share it, each paying again from the budget, but a reference back to
                // an ancestor fails.
                onPath_[index] = true;
                std::optional<PlistValue> out = kind == 0xD ? dict(at, n, depth) : array(at, n, depth);
                onPath_[index] = false;
                return out;
            }
            default:
                return std::nullopt;
        }
    }

    std::uint64_t ref(std::uint64_t at, std::uint64_t k) const { return bigEndian(d_ + at + k * refSize_, refSize_); }

    std::optional<PlistValue> array(std::uint64_t at, std::uint64_t n, int depth) {
        PlistValue::Array out;
        for (std::uint64_t k = 0; k < n; ++k) {
            auto item = object(ref(at, k), depth + 1);
            // One bad element fails the whole container, and with it the whole file.
            if (!item) return std::nullopt;
            out.push_back(std::move(*item));
        }
        return PlistValue(std::move(out));
    }

    std::optional<PlistValue> dict(std::uint64_t at, std::uint64_t n, int depth) {
        PlistValue::Dict out;
        for (std::uint64_t k = 0; k < n; ++k) {
            auto key = object(ref(at, k), depth + 1);
            // A key that is not a string fails the dictionary. With duplicate keys, the later
            // value replaces the earlier one.
            if (!key || !key->str()) return std::nullopt;  // keys are strings
            auto value = object(ref(at, n + k), depth + 1);
            if (!value) return std::nullopt;
            out.insert_or_assign(*key->str(), std::move(*value));
        }
        return PlistValue(std::move(out));
    }

    const unsigned char* d_;
    std::size_t size_;
    int maxDepth_;
    std::uint64_t budget_;
    std::size_t offsetSize_ = 0, refSize_ = 0;
    std::uint64_t objects_ = 0, table_ = 0;
    std::vector<bool> onPath_;  // containers being read: a reference back to one is a cycle
};

}  // namespace

std::optional<PlistValue> readBinaryPlist(const unsigned char* bytes, std::size_t size, int maxDepth) {
    return Reader(bytes, size, maxDepth).read();
}

}  // namespace fundora::platform
