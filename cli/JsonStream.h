#pragma once
// JSON written as it is made, laid out exactly as nlohmann::ordered_json::dump(2) lays
// out the same value built whole, so that readers see no difference.
//
// JsonWriter appends one value to a string, member by member: a scan's row is written
// straight from the item, without building a document for it first.
// JsonObjectStream writes one object to a stream; an array member can be written one
// row at a time, so a long listing holds one row in memory, never the whole document.
//
// Strings must be valid UTF-8 (dump() throws otherwise, as it would for the whole
// object); name() takes any bytes and writes escapeInvalidUtf8()'s spelling of them.
// Members are written in the order given. One thread each.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace relikto::cli {

class JsonWriter {
public:
    // Appends to `out`; `indent` is the column of the value's own line in the document.
    JsonWriter(std::string& out, std::size_t indent) : out_(out), indent_(indent) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The member whose value is written next (inside an object).
    void key(std::string_view name);

    void string(std::string_view utf8);
    // A file name or other bytes, as escapeInvalidUtf8() spells them.
    void name(std::string_view bytes);
    void number(std::uint64_t value);
    void number(std::int64_t value);
    void boolean(bool value);
    void null();
    // Any value built whole, as dump(2) writes it at this place.
    void value(const nlohmann::ordered_json& value);

private:
    // Before a value: the separator and indent an array element needs.
    void element();
    void newline(std::size_t depth);
    // `utf8` as a JSON string, escaped as dump() escapes it.
    void quoted(std::string_view utf8);

    std::string& out_;
    std::size_t indent_;
    std::vector<std::size_t> open_;  // members or elements so far, per open container
    bool afterKey_ = false;
};

class JsonObjectStream {
public:
    explicit JsonObjectStream(std::ostream& out) : out_(out) {}

    void member(const std::string& key, const nlohmann::ordered_json& value);

    // An array member, written by row() calls until endArray().
    void beginArray(const std::string& key);
    void row(const nlohmann::ordered_json& value);
    // A row written in place: `write` is given a writer at the row's place and writes
    // exactly one value with it.
    template <class Write>
        requires std::invocable<Write&, JsonWriter&>
    void row(Write&& write) {
        startRow();
        JsonWriter writer(buffer_, 4);
        write(writer);
        flushIfFull();
    }
    void endArray();

    void end();

private:
    void key(const std::string& name);
    void startRow();
    // `value` as dump(2) writes it at `indent` spaces into the document.
    void write(const nlohmann::ordered_json& value, std::size_t indent);
    void flushIfFull();
    void flush();

    std::ostream& out_;
    std::string buffer_;  // written to out_ in large pieces
    std::size_t members_ = 0;
    std::size_t rows_ = 0;
};

}  // namespace relikto::cli
