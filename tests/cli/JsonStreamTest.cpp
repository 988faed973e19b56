#include <gtest/gtest.h>

#include <sstream>

#include "JsonStream.h"

using json = nlohmann::ordered_json;

// Written member by member and row by row, the document is byte for byte what dump(2)
// makes of the whole object: readers of the scan output see no difference.
TEST(JsonStream, WritesWhatTheWholeObjectDumpsTo) {
    const json row = {{"name", "a\nb \"quoted\" é"},
                      {"size", 12},
                      {"identity", {{"inode", 5}, {"created", nullptr}, {"list", json::array({1, {{"x", json::array()}}})}}},
                      {"empty", json::object()},
                      {"caution", nullptr}};
    const std::vector<std::vector<json>> arrays = {{}, {row}, {row, json(3), json::array(), row}};
    for (const auto& rows : arrays) {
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
        EXPECT_EQ(streamed.str(), whole.dump(2) + "\n") << rows.size() << " rows";
    }
    std::ostringstream empty;
    relikto::cli::JsonObjectStream(empty).end();
    EXPECT_EQ(empty.str(), json::object().dump(2) + "\n");
}
