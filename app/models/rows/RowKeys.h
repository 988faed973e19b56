#pragma once
// What one row of a list is filtered and ordered by: its name (UTF-8, as found), its
// size in bytes and its kind ("" when it has none). Two forms of the name are made the
// first time they are asked for and kept, so that a second keystroke or sort costs no
// Unicode work: the folded name (canonical composed form, case folded) that a filter
// looks in, and the sort key (canonical composed form, case kept) whose byte order is
// the code-point order of the names. A name that is plain ASCII is its own sort key and
// costs no copy.
//
// A plain value of the GUI thread: the lazily made forms are not synchronised.
#include <cstdint>
#include <memory>
#include <string>

namespace relikto::rows {

class RowKeys {
public:
    RowKeys(std::string name, std::uint64_t size, std::string kind = {});
    RowKeys(const RowKeys& other);
    RowKeys(RowKeys&&) noexcept = default;
    RowKeys& operator=(RowKeys other) noexcept;
    ~RowKeys();

    const std::string& name() const { return name_; }
    std::uint64_t size() const { return size_; }
    const std::string& kind() const { return kind_; }

    // The name with its accents composed and its case folded ("Café" and "CAFE\u0301"
    // give "café"). Not valid UTF-8: the bytes as they are, ASCII letters lowered.
    const std::string& foldedName() const;
    // The name with its accents composed; not valid UTF-8: the bytes as they are.
    const std::string& sortKey() const;

    // How a text is folded to be looked for in foldedName(): the same way.
    static std::string fold(std::string_view text);

private:
    // The name's forms, made when first asked for: most rows are never filtered by
    // text, and a plain ASCII name needs no sort key of its own.
    struct Forms {
        std::string folded;
        std::string sortKey;
        bool hasFolded = false;
        bool hasSortKey = false;
        bool sortKeyIsName = false;
    };
    Forms& forms() const;

    std::string name_;
    std::string kind_;
    std::uint64_t size_;
    mutable std::unique_ptr<Forms> forms_;
};

}  // namespace relikto::rows
