/*
 * Each function takes a byte-level shortcut when all input bytes are ASCII, and otherwise runs
 * utf8proc_map with a set of options. mapped returns the input bytes unchanged when utf8proc
 * reports an error, as for invalid UTF-8, so such strings end up compared as raw bytes.
 */
#include "fundora/volume/Unicode.h"

#include <utf8proc.h>

#include <cstdlib>

namespace fundora::platform::Unicode {
namespace {

bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// utf8proc_map allocates the output with malloc and returns a negative error code on failure; the
// buffer is freed on both paths.
std::string mapped(std::string_view text, int options) {
    utf8proc_uint8_t* out = nullptr;
    auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                               static_cast<utf8proc_ssize_t>(text.size()), &out,
                               static_cast<utf8proc_option_t>(options));
    if (length < 0 || !out) {
        std::free(out);
        return std::string(text);
    }
    std::string result(reinterpret_cast<char*>(out), static_cast<std::size_t>(length));
    std::free(out);
    return result;
}

}  // namespace

std::string canonical(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    return mapped(text, UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

std::string foldedKey(std::string_view text) {
    // Lowering A-Z alone is all case folding changes in ASCII.
    if (isAscii(text)) {  // ASCII folds to lower case and is its own canonical form
        std::string key(text);
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return key;
    }
    return mapped(text, UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD);
}

std::string looseKey(std::string_view text) {
    if (isAscii(text)) return foldedKey(text);
    return mapped(text, UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_IGNORE);
}

// Only the sign of the result is meaningful: negative, zero or positive.
int compare(std::string_view a, std::string_view b) {
    // UTF-8 byte order is code-point order, so comparing canonical bytes suffices.
    if (isAscii(a) && isAscii(b)) return a.compare(b);
    return canonical(a).compare(canonical(b));
}

// Byte-equal strings skip the utf8proc mapping entirely.
bool equivalent(std::string_view a, std::string_view b) { return a == b || compare(a, b) == 0; }

}  // namespace fundora::platform::Unicode
