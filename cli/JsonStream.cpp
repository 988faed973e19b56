#include "JsonStream.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "Text.h"

namespace relikto::cli {
namespace {

// ASCII without control characters (DEL aside), the quote and the backslash: written as
// it is by dump() and left as it is by escapeInvalidUtf8(), so nothing needs escaping.
// Eight bytes at a time (every path and name of a row passes here): in each word, a
// byte of 0x80 or more has its top bit set, and a byte below 0x20 or equal to the quote
// or the backslash is found by the usual zero-byte test, which never misses one and,
// as a yes or no for the whole word, never answers yes for none.
bool plain(std::string_view s) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t tops = 0x8080808080808080ULL;
    const auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & tops; };
    std::uint64_t special = 0;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        special |= w & tops;
        special |= (w - ones * 0x20) & ~w & tops;  // below 0x20: exact once no top bit is set
        special |= hasZero(w ^ (ones * '"')) | hasZero(w ^ (ones * '\\'));
    }
    for (; i < s.size(); ++i) {
        const auto u = static_cast<unsigned char>(s[i]);
        special |= (u < 0x20) | (u > 0x7f) | (u == '"') | (u == '\\');
    }
    return special == 0;
}

// `text` with each of its lines after the first moved right by `margin` spaces.
void appendIndented(std::string& out, const std::string& text, std::size_t margin) {
    std::size_t from = 0;
    // dump() escapes every newline inside strings: each one in its text starts a line.
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', from)) {
        out.append(text, from, nl + 1 - from);
        out.append(margin, ' ');
        from = nl + 1;
    }
    out.append(text, from, std::string::npos);
}

constexpr std::size_t kFlushBytes = 64 * 1024;

}  // namespace

void JsonWriter::newline(std::size_t depth) {
    out_ += '\n';
    out_.append(indent_ + 2 * depth, ' ');
}

void JsonWriter::element() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (open_.empty()) return;
    if (open_.back()++ > 0) out_ += ',';
    newline(open_.size());
}

void JsonWriter::beginObject() {
    element();
    out_ += '{';
    open_.push_back(0);
}

void JsonWriter::endObject() {
    const std::size_t members = open_.back();
    open_.pop_back();
    if (members > 0) newline(open_.size());
    out_ += '}';
}

void JsonWriter::beginArray() {
    element();
    out_ += '[';
    open_.push_back(0);
}

void JsonWriter::endArray() {
    const std::size_t elements = open_.back();
    open_.pop_back();
    if (elements > 0) newline(open_.size());
    out_ += ']';
}

void JsonWriter::key(std::string_view name) {
    element();
    quoted(name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::string(std::string_view utf8) {
    element();
    quoted(utf8);
}

void JsonWriter::quoted(std::string_view utf8) {
    if (plain(utf8)) {
        out_ += '"';
        out_ += utf8;
        out_ += '"';
        return;
    }
    out_ += nlohmann::ordered_json(std::string(utf8)).dump();
}

void JsonWriter::name(std::string_view bytes) {
    element();
    if (plain(bytes)) {
        out_ += '"';
        out_ += bytes;
        out_ += '"';
        return;
    }
    quoted(escapeInvalidUtf8(std::string(bytes)));
}

void JsonWriter::number(std::uint64_t value) {
    element();
    char text[24];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void JsonWriter::number(std::int64_t value) {
    element();
    char text[24];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void JsonWriter::boolean(bool value) {
    element();
    out_ += value ? "true" : "false";
}

void JsonWriter::null() {
    element();
    out_ += "null";
}

void JsonWriter::value(const nlohmann::ordered_json& value) {
    element();
    appendIndented(out_, value.dump(2), indent_ + 2 * open_.size());
}

void JsonObjectStream::key(const std::string& name) {
    buffer_ += members_++ == 0 ? "{\n  " : ",\n  ";
    JsonWriter(buffer_, 2).string(name);  // no container open: no separator
    buffer_ += ": ";
}

void JsonObjectStream::write(const nlohmann::ordered_json& value, std::size_t indent) {
    appendIndented(buffer_, value.dump(2), indent);
}

void JsonObjectStream::member(const std::string& name, const nlohmann::ordered_json& value) {
    key(name);
    write(value, 2);
    flushIfFull();
}

void JsonObjectStream::beginArray(const std::string& name) {
    key(name);
    buffer_ += '[';
    rows_ = 0;
}

void JsonObjectStream::startRow() { buffer_ += rows_++ == 0 ? "\n    " : ",\n    "; }

void JsonObjectStream::row(const nlohmann::ordered_json& value) {
    startRow();
    write(value, 4);
    flushIfFull();
}

void JsonObjectStream::endArray() { buffer_ += rows_ == 0 ? "]" : "\n  ]"; }

void JsonObjectStream::flushIfFull() {
    if (buffer_.size() >= kFlushBytes) flush();
}

void JsonObjectStream::flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void JsonObjectStream::end() {
    buffer_ += members_ == 0 ? "{}" : "\n}";
    buffer_ += '\n';
    flush();
    out_.flush();
}

}  // namespace relikto::cli
