#pragma once
// The names AppImage desktop integration gives the files it writes for one AppImage:
// ~/.local/share/applications/appimagekit_<h>-<Name>.desktop, icons
// appimagekit_<h>_<icon> and MIME packages appimagekit_<h>-<type>.xml, where <h> is
// the MD5 (32 lowercase hex digits) of the AppImage's file:// URI, the way freedesktop.org
// thumbnail caches name a file's thumbnail.
//
// The URI is "file://" and the canonical path, percent-encoded as GLib's
// g_filename_to_uri writes it (uppercase hex; letters, digits and -_.!~*'()/&=:@+$,
// left as they are). Tools that write the path unencoded are matched too: the hash
// still names that one path.
//
// Pure functions; callable from any thread. MD5 from libcrypto.
#include <optional>
#include <string>
#include <string_view>

namespace fundora::appimage {

// "file://" + the percent-encoded path.
std::string fileUri(std::string_view absolutePath);
// The MD5 of the bytes, as 32 lowercase hex digits.
std::string md5Hex(std::string_view bytes);
// Whether `hash` is the integration hash of the AppImage at `absolutePath`, a path
// spelled canonically (absolute; no empty, "." or ".." component): false for any
// other spelling, which no integration tool writes.
bool isIntegrationHashOf(std::string_view hash, const std::string& absolutePath);

// The <h> of "appimagekit_<h>-<rest>" (and "appimagekit_<h>_<rest>" when `separator`
// is '_'); none for any other name, or an empty <rest>.
std::optional<std::string> integrationHashOfName(std::string_view name, char separator = '-');

}  // namespace fundora::appimage
