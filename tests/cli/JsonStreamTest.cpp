/*
 * Checks that the command line's hand-written JSON output matches nlohmann's ordered_json dump
 * byte for byte. JsonObjectStream writes a top-level object member by member. Its beginArray, row
 * and endArray stream the rows of one array, and end closes the document. JsonWriter writes names,
 * strings, numbers and containers into a std::string at a given indent. A row can be given as a
 * whole json value or as a callback that writes into a JsonWriter. Each test builds the same value
 * both ways and compares the texts, so any change to layout or escaping in the writers must keep
 * dump(2)'s spelling exactly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "JsonStream.h"
#include "Plan.h"
#include "Text.h"

using json = nlohmann::ordered_json;

// Written member by member and row by row, the document is byte for byte what dump(2)
// makes of the whole object: readers of the scan output see no difference.
TEST(JsonStream, WritesWhatTheWholeObjectDumpsTo) {
    // The row mixes a string that needs escapes with nested empty and non-empty containers and
    // nulls, so every layout branch of dump(2) is reached inside a streamed row.
    const json row = {{"name", "a\nb \"quoted\" é"},
                      {"size", 12},
                      {"identity", {{"inode", 5}, {"created", nullptr}, {"list", json::array({1, {{"x", json::array()}}})}}},
                      {"empty", json::object()},
                      {"caution", nullptr}};
    // Zero, one and four rows. The empty array must come out on one line, and the four-row case
    // puts a number and an empty array between objects, so the separators between rows of
    // different shapes are checked.
    const std::vector<std::vector<json>> arrays = {{}, {row}, {row, json(3), json::array(), row}};
    for (const auto& rows : arrays) {
        // ordered_json keeps insertion order, so the whole object lists its members in the order
        // the stream calls below make them; a sorted json would put the keys in a different order
        // and the texts would differ.
        json whole = {{"root", "/r"}, {"readOnly", nullptr}};
        whole["remnants"] = json::array();
        for (const auto& r : rows) whole["remnants"].push_back(r);
        whole["totalSize"] = 42;
        whole["kept"] = json::array({{{"identifier", "id"}}});

        std::ostringstream streamed;
        relikto::cli::JsonObjectStream out(streamed);
        out.member("root", "/r");
        out.member("readOnly", nullptr);
        out.beginArray("remnants");
        for (const auto& r : rows) out.row(r);
        out.endArray();
        out.member("totalSize", 42);
        out.member("kept", whole["kept"]);
        out.end();
        // The streamed document ends with a newline after the closing brace, which dump() does not
        // add, hence the appended line break.
        EXPECT_EQ(streamed.str(), whole.dump(2) + "\n") << rows.size() << " rows";
    }
    std::ostringstream empty;
    // An object that gets no members at all must still close as the empty object followed by a
    // newline.
    relikto::cli::JsonObjectStream(empty).end();
    EXPECT_EQ(empty.str(), json::object().dump(2) + "\n");
}

namespace {

// Bytes a file name may hold that JSON or UTF-8 treat specially.
std::vector<std::string> hostileNames() {
    // The empty name and the name holding a NUL byte, built with an explicit length of 10, check
    // that the writer is bounded by the string's length rather than by a terminator.
    std::vector<std::string> names = {
        "",
        "plain.name-1_2",
        "quote\"inside",
        "back\\slash\\\\twice",
        "\\x41 spelled like an escape",
        std::string("nul\0inside", 10),
        "\b\f\n\r\t\x01\x1f\x7f",
        "caf\xc3\xa9 \xe2\x80\xa8 line separator \xf0\x9f\x98\x80",
        "lone \x80 continuation, \xff, \xc3 truncated",
        "overlong \xc0\xaf and surrogate \xed\xa0\x80",
        "truncated at the end \xe2\x80",
    };
    std::string all;
    // One name holds every byte value from 0 to 255 in order.
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    names.push_back(all);
    // Every byte at every place of a name long enough for two words and a tail: each
    // must be seen wherever it stands.
    for (int c = 0; c < 256; ++c)
        for (std::size_t at = 0; at < 19; ++at) {
            // Changing one byte at each of the 19 positions, for each of 256 values, adds 256 × 19
            // = 4864 names.
            std::string name(19, 'n');
            name[at] = static_cast<char>(c);
            names.push_back(name);
        }
    std::string huge;
    while (huge.size() < (1u << 20)) huge += "a\"b\\c\n\xff\xc3\xa9 ";
    names.push_back(huge);
    return names;
}

}  // namespace

// A name is written as the whole document wrote it: its escapeInvalidUtf8() spelling,
// escaped by dump(). Valid UTF-8 strings are escaped by dump() alone.
TEST(JsonWriter, EscapesNamesAndStringsAsDumpDoes) {
    for (const std::string& raw : hostileNames()) {
        std::string written;
        // name() takes the raw bytes and must produce exactly the JSON text of their
        // escapeInvalidUtf8() spelling, so the streamed path and the whole-document path stay
        // identical.
        relikto::cli::JsonWriter(written, 0).name(raw);
        const std::string spelled = relikto::cli::escapeInvalidUtf8(raw);
        EXPECT_EQ(written, json(spelled).dump()) << json(spelled).dump().substr(0, 80);

        std::string asString;
        // The expected text is built from the spelled form because nlohmann's dump() with its
        // default error handler throws on invalid UTF-8.
        relikto::cli::JsonWriter(asString, 0).string(spelled);
        EXPECT_EQ(asString, json(spelled).dump());
    }
}

// Containers written in place are laid out as dump(2) lays out the same value, at any
// indent: empty ones on one line, others one member or element a line.
TEST(JsonWriter, LaysOutValuesAsDumpDoes) {
    // The size is the largest std::uint64_t, so number() must print all 20 digits just as dump()
    // does, with no signed or floating conversion.
    const json sample = {{"name", "a\nb"},
                         {"size", 18446744073709551615ull},
                         {"negative", -5},
                         {"flag", true},
                         {"nothing", nullptr},
                         {"emptyObject", json::object()},
                         {"emptyArray", json::array()},
                         {"list", json::array({1, "two", json::array(), {{"x", json::array({false})}}})},
                         {"whole", {{"inner", json::array({1, 2})}}}};
    // Indent 0 is the top level. Indent 4 stands for a value nested inside a document, where every
    // line after the first must carry the extra margin.
    for (const std::size_t indent : {0u, 4u}) {
        std::string written;
        relikto::cli::JsonWriter out(written, indent);
        out.beginObject();
        out.key("name");
        out.string("a\nb");
        out.key("size");
        out.number(std::uint64_t{18446744073709551615ull});
        out.key("negative");
        out.number(std::int64_t{-5});
        out.key("flag");
        out.boolean(true);
        out.key("nothing");
        out.null();
        out.key("emptyObject");
        out.beginObject();
        out.endObject();
        out.key("emptyArray");
        out.beginArray();
        out.endArray();
        out.key("list");
        out.beginArray();
        out.number(std::uint64_t{1});
        out.string("two");
        out.beginArray();
        out.endArray();
        out.beginObject();
        out.key("x");
        // value() writes a whole json inside a container the writer has already opened, so its
        // layout must follow the writer's current depth.
        out.value(json::array({false}));
        out.endObject();
        out.endArray();
        out.key("whole");
        out.value(sample["whole"]);
        out.endObject();

        const std::string margin(indent, ' ');
        std::string expected;
        // The expected text is dump(2) with the margin added after every newline. At indent 4 the
        // first line has no margin, and each later line, the closing brace included, is shifted by
        // four spaces.
        for (const char c : sample.dump(2)) expected += c == '\n' ? "\n" + margin : std::string(1, c);
        EXPECT_EQ(written, expected) << "indent " << indent;
    }
}

// A row written in place reads as the same row given whole.
TEST(JsonStream, RowsWrittenInPlaceMatchRowsGivenWhole) {
    const json row = {{"name", "x"}, {"identity", {{"inode", 5}, {"created", nullptr}}}, {"alsoDeleted", json::array({"p"})}};
    const auto stream = [&](bool inPlace) {
        std::ostringstream text;
        relikto::cli::JsonObjectStream out(text);
        out.beginArray("remnants");
        for (int i = 0; i < 3; ++i) {
            if (!inPlace) {
                out.row(row);
                continue;
            }
            // The callback writes the same members directly, with name() for the strings. The two
            // streams must agree over all three rows, including the separators between them.
            out.row([](relikto::cli::JsonWriter& w) {
                w.beginObject();
                w.key("name");
                w.name("x");
                w.key("identity");
                w.beginObject();
                w.key("inode");
                w.number(std::uint64_t{5});
                w.key("created");
                w.null();
                w.endObject();
                w.key("alsoDeleted");
                w.beginArray();
                w.name("p");
                w.endArray();
                w.endObject();
            });
        }
        out.endArray();
        out.end();
        return text.str();
    };
    EXPECT_EQ(stream(true), stream(false));
}

TEST(JsonWriter, WritesAnIdentityAsIdentityJsonBuildsIt) {
    using fundora::fs::BirthTime;
    using fundora::fs::ItemIdentity;
    // The four identities are a default one, one with a birth time, one at the extremes, and one
    // with no birth time. The extreme one has its first two fields at the largest std::uint64_t
    // and a negative seconds value with 999999999 nanoseconds.
    const std::vector<ItemIdentity> identities = {
        {},
        {65024, 1533515, S_IFDIR, BirthTime{1797188297, 427909848}},
        {~std::uint64_t{0}, ~std::uint64_t{0}, S_IFLNK, BirthTime{-1, 999999999}},
        {7, 8, S_IFREG, std::nullopt},
    };
    for (const ItemIdentity& id : identities) {
        std::string written;
        relikto::cli::JsonWriter out(written, 0);
        relikto::cli::writeIdentity(out, id);
        // writeIdentity at indent 0 must give the same text that identityJson builds and dump(2)
        // lays out.
        EXPECT_EQ(written, relikto::cli::identityJson(id).dump(2));
    }
}
