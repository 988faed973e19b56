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

std::string RowKeys::fold(std::string_view text) {
    std::string key = fundora::platform::Unicode::foldedKey(text);
    // Text that is not valid UTF-8 comes back unfolded: its ASCII letters still match
    // whatever their case. Folded text has no capital ASCII letters left to change.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

const std::string& RowKeys::foldedName() const {
    if (!hasFolded_) {
        folded_ = fold(name_);
        hasFolded_ = true;
    }
    return folded_;
}

const std::string& RowKeys::sortKey() const {
    if (sortKeyState_ == 0) {
        if (isAscii(name_)) {
            sortKeyState_ = 1;
        } else {
            sortKey_ = fundora::platform::Unicode::canonical(name_);
            sortKeyState_ = 2;
        }
    }
    return sortKeyState_ == 1 ? name_ : sortKey_;
}

}  // namespace relikto::rows
