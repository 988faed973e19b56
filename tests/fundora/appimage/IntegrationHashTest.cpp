// The names AppImage integration gives its files: the MD5 of the AppImage's file URI.
#include "fundora/appimage/IntegrationHash.h"

#include <gtest/gtest.h>

using namespace fundora::appimage;

// fileUri writes %XX in uppercase for space, ; # % and the listed ASCII punctuation, and encodes
// non-ASCII UTF-8 byte by byte. Characters such as ! $ & ' ( ) * + , = : @ ~ _ - . pass through
// unchanged.
TEST(IntegrationHash, EncodesPathsAsGLibDoes) {
    // Each URI as `gio info` (GLib's g_filename_to_uri) writes it.
    struct Case {
        const char* path;
        const char* uri;
    } cases[] = {
        {"/home/u/Apps/Foo.AppImage", "file:///home/u/Apps/Foo.AppImage"},
        {"/tmp/uritest/My Drive B\xc3\xa4r;#.AppImage", "file:///tmp/uritest/My%20Drive%20B%C3%A4r%3B%23.AppImage"},
        {"/tmp/uritest/a!$&'()*+,=:@~_-.AppImage", "file:///tmp/uritest/a!$&'()*+,=:@~_-.AppImage"},
        {"/tmp/uritest/x\"<>?[]\\^`{|}%", "file:///tmp/uritest/x%22%3C%3E%3F%5B%5D%5C%5E%60%7B%7C%7D%25"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileUri(c.path), c.uri) << c.path;
}

// A hash matches only if it is the lowercase 32-digit MD5 of the path's file URI. The path must be
// absolute and spelled canonically, so the ./ and // spellings of the same file fail. An uppercase
// copy or a 31-digit prefix of a correct hash fails too.
TEST(IntegrationHash, MatchesOnlyTheCanonicalPathItNames) {
    // md5 of "file:///home/u/Apps/Foo.AppImage", and of the encoded and unencoded
    // spellings of "/media/u/My Drive/Bär;#.AppImage".
    const std::string foo = "f833aeba67a2403e6ae6e5c8bc596132";
    const std::string encoded = "0b0ae247f8f0aea5074d712265059a3c";
    // The unencoded spelling also matches, so a path with characters that need escapes is accepted
    // under both URI forms.
    const std::string plain = "ea790456a75ab123236d5094312283ad";
    EXPECT_EQ(md5Hex("file:///home/u/Apps/Foo.AppImage"), foo);
    struct Case {
        std::string hash, path;
        bool matches;
    } cases[] = {
        {foo, "/home/u/Apps/Foo.AppImage", true},
        {encoded, "/media/u/My Drive/B\xc3\xa4r;#.AppImage", true},
        {plain, "/media/u/My Drive/B\xc3\xa4r;#.AppImage", true},
        {foo, "/home/u/Apps/Bar.AppImage", false},
        {foo, "/home/u/Apps/./Foo.AppImage", false},   // not spelled canonically
        {foo, "/home/u//Apps/Foo.AppImage", false},
        {foo, "home/u/Apps/Foo.AppImage", false},
        {"F833AEBA67A2403E6AE6E5C8BC596132", "/home/u/Apps/Foo.AppImage", false},  // not how it is written
        {foo.substr(1), "/home/u/Apps/Foo.AppImage", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isIntegrationHashOf(c.hash, c.path), c.matches) << c.hash << " " << c.path;
}

// A name must start with appimagekit_, then exactly 32 lowercase hex digits, then the separator
// ('-' unless another is passed). A different separator, a non-hex digit, uppercase digits or
// another prefix give nullopt, and so does a name ending right after the separator.
TEST(IntegrationHash, ReadsTheHashFromAFileName) {
    const std::string h = "f833aeba67a2403e6ae6e5c8bc596132";
    EXPECT_EQ(integrationHashOfName("appimagekit_" + h + "-Foo.desktop"), h);
    EXPECT_EQ(integrationHashOfName("appimagekit_" + h + "_foo.png", '_'), h);
    EXPECT_EQ(integrationHashOfName("appimagekit_" + h + "_foo.png"), std::nullopt);
    EXPECT_EQ(integrationHashOfName("appimagekit_" + h + "-"), std::nullopt);
    EXPECT_EQ(integrationHashOfName("appimagekit_" + h.substr(0, 31) + "x-Foo.desktop"), std::nullopt);
    EXPECT_EQ(integrationHashOfName("appimagekit_F833AEBA67A2403E6AE6E5C8BC596132-Foo.desktop"), std::nullopt);
    EXPECT_EQ(integrationHashOfName("other_" + h + "-Foo.desktop"), std::nullopt);
}
