/*
 * Checks whether a 32-digit hash names a given AppImage path by hashing its file URI two ways, and
 * pulls such a hash out of an integration file name. The path must be canonical before any hashing
 * is done.
 */
#include "fundora/appimage/IntegrationHash.h"

#include <openssl/evp.h>

#include <cstring>

namespace fundora::appimage {
namespace {

constexpr std::string_view kPrefix = "appimagekit_";

bool keptInUri(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // The c != 0 test is needed because strchr also finds the string's terminating NUL, which
    // would otherwise leave a zero byte unencoded.
    return c != 0 && std::strchr("-_.!~*'()/&=:@+$,", c) != nullptr;
}

bool isLowerHex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool isCanonical(const std::string& path) {
    // "/" alone, a relative path and a trailing slash all fail before any component is split off.
    if (path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
    std::size_t start = 1;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view name(path.data() + start, (slash == std::string::npos ? path.size() : slash) - start);
        if (name.empty() || name == "." || name == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

std::string fileUri(std::string_view absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (char ch : absolutePath) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptInUri(c)) {
            uri += ch;
        } else {
            uri += '%';
            // Every other byte becomes three characters, high nibble first: a space (0x20) becomes
            // "%20".
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri;
}

std::string md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // On a digest failure the empty result can never equal a 32-digit hash.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return "";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xf];
    }
    return out;
}

bool isIntegrationHashOf(std::string_view hash, const std::string& absolutePath) {
    if (hash.size() != 32 || !isLowerHex(hash) || !isCanonical(absolutePath)) return false;
    // The encoded URI is tried first, then the raw one; for a path with no byte to encode, both
    // strings are the same.
    return md5Hex(fileUri(absolutePath)) == hash || md5Hex("file://" + absolutePath) == hash;
}

std::optional<std::string> integrationHashOfName(std::string_view name, char separator) {
    if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    // After the prefix come 32 hex digits, the separator and at least one more character, hence at
    // least 34.
    if (name.size() < 34 || name[32] != separator) return std::nullopt;
    const std::string_view hash = name.substr(0, 32);
    if (!isLowerHex(hash)) return std::nullopt;
    return std::string(hash);
}

}  // namespace fundora::appimage
