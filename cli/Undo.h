#pragma once
// `clean --trash` and `undo`: reporting a run that moved remnants to the Trash,
// recording it with the settings (fundora/trash/TrashRecord.h), and putting it back.
#include <cstdint>
#include <vector>

#include "CleanReport.h"
#include "fundora/trash/TrashCan.h"

namespace relikto::cli {

// Records the run for undo and reports it: what was moved (with its size — moved, not
// freed), and every remnant left in place with its reason. `movedRows` of the `chosen`
// rows were moved (a row may stand for several entries, each one of `moved`). Returns
// the exit status: 0, or 1 when something stayed in place or the run could not be recorded.
int reportTrashRun(const std::vector<fundora::trash::TrashedItem>& moved, const DeletionReport& report,
                   std::size_t movedRows, std::size_t chosen, std::uint64_t remainingSize, std::size_t remainingCount, bool json);

struct UndoOptions {
    bool json = false;
};

// Puts back the recorded run. Exit status: 0 all put back (or nothing to put back),
// 1 something could not be put back (it stays recorded for another try), 2 the record
// cannot be read.
int runUndo(const UndoOptions& options);

}  // namespace relikto::cli
