#pragma once
// One JSON object written to a stream member by member, laid out exactly as
// nlohmann::ordered_json::dump(2) lays out the same object built whole. An array member
// can be written one row at a time, so a long listing holds one row in memory, never
// the whole document.
//
// Values must already be valid UTF-8 (dump() throws otherwise, as it would for the
// whole object). Members are written in the order given; end() closes the object and
// the line. One thread.
#include <cstddef>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace relikto::cli {

class JsonObjectStream {
public:
    explicit JsonObjectStream(std::ostream& out) : out_(out) {}

    void member(const std::string& key, const nlohmann::ordered_json& value);

    // An array member, written by row() calls until endArray().
    void beginArray(const std::string& key);
    void row(const nlohmann::ordered_json& value);
    void endArray();

    void end();

private:
    void key(const std::string& name);
    // `value` as dump(2) writes it at `indent` spaces into the document.
    void write(const nlohmann::ordered_json& value, std::size_t indent);

    std::ostream& out_;
    std::size_t members_ = 0;
    std::size_t rows_ = 0;
};

}  // namespace relikto::cli
