#include "app/models/rows/RowKeys.h"

#include <algorithm>

#include "fundora/volume/Unicode.h"

namespace relikto::rows {
namespace {

bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

RowKeys::RowKeys(std::string name, std::uint64_t size, std::string kind)
    : name_(std::move(name)), kind_(std::move(kind)), size_(size) {}

// A copy makes its forms again when asked: they follow from the name.
RowKeys::RowKeys(const RowKeys& other) : name_(other.name_), kind_(other.kind_), size_(other.size_) {}

RowKeys& RowKeys::operator=(RowKeys other) noexcept {
    name_ = std::move(other.name_);
    kind_ = std::move(other.kind_);
    size_ = other.size_;
    forms_ = std::move(other.forms_);
    return *this;
}

RowKeys::~RowKeys() = default;

RowKeys::Forms& RowKeys::forms() const {
    if (!forms_) forms_ = std::make_unique<Forms>();
    return *forms_;
}

std::string RowKeys::fold(std::string_view text) {
    std::string key = fundora::platform::Unicode::foldedKey(text);
    // Text that is not valid UTF-8 comes back unfolded: its ASCII letters still match
    // whatever their case. Folded text has no capital ASCII letters left to change.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

const std::string& RowKeys::foldedName() const {
    Forms& f = forms();
    if (!f.hasFolded) {
        f.folded = fold(name_);
        f.hasFolded = true;
    }
    return f.folded;
}

const std::string& RowKeys::sortKey() const {
    if (!forms_ && isAscii(name_)) {
        // The common case costs nothing kept: the name is its own key.
        return name_;
    }
    Forms& f = forms();
    if (!f.hasSortKey) {
        f.sortKeyIsName = isAscii(name_);
        if (!f.sortKeyIsName) f.sortKey = fundora::platform::Unicode::canonical(name_);
        f.hasSortKey = true;
    }
    return f.sortKeyIsName ? name_ : f.sortKey;
}

}  // namespace relikto::rows
