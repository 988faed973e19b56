// libFuzzer target: the record of a run moved to the Trash is read as anyone's file.
// The reader must neither crash nor hang on any bytes, and what it accepts must be
// written back and read again to the same run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fundora/trash/TrashRecord.h"

namespace {

bool same(const fundora::trash::TrashRun& a, const fundora::trash::TrashRun& b) {
    if (a.source != b.source || a.volumeRoot != b.volumeRoot || a.home != b.home || a.items.size() != b.items.size())
        return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        const auto &x = a.items[i], &y = b.items[i];
        if (x.originalPath != y.originalPath || x.trashedPath != y.trashedPath || x.infoPath != y.infoPath ||
            x.identity != y.identity || x.folderIdentity != y.folderIdentity || x.size != y.size)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto run = fundora::trash::TrashRun::parse(text);
    if (!run) return 0;
    (void)run->placeProblem();
    auto again = fundora::trash::TrashRun::parse(run->serialize());
    if (!again || !same(*run, *again)) std::abort();
    return 0;
}
