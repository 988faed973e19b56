#include "JsonStream.h"

namespace relikto::cli {

void JsonObjectStream::key(const std::string& name) {
    out_ << (members_++ == 0 ? "{\n" : ",\n") << "  " << nlohmann::ordered_json(name).dump() << ": ";
}

void JsonObjectStream::write(const nlohmann::ordered_json& value, std::size_t indent) {
    // dump() escapes every newline inside strings: each one in its text starts a line.
    const std::string text = value.dump(2);
    const std::string margin(indent, ' ');
    std::size_t from = 0;
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', from)) {
        out_.write(text.data() + from, static_cast<std::streamsize>(nl + 1 - from));
        out_ << margin;
        from = nl + 1;
    }
    out_.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
}

void JsonObjectStream::member(const std::string& name, const nlohmann::ordered_json& value) {
    key(name);
    write(value, 2);
}

void JsonObjectStream::beginArray(const std::string& name) {
    key(name);
    out_ << '[';
    rows_ = 0;
}

void JsonObjectStream::row(const nlohmann::ordered_json& value) {
    out_ << (rows_++ == 0 ? "\n" : ",\n") << "    ";
    write(value, 4);
}

void JsonObjectStream::endArray() { out_ << (rows_ == 0 ? "]" : "\n  ]"); }

void JsonObjectStream::end() { out_ << (members_ == 0 ? "{}" : "\n}") << std::endl; }

}  // namespace relikto::cli
