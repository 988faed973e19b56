/*
 * Reports a run of clean --trash and puts a recorded run back. reportTrashRun stores the moved
 * entries as a TrashRun of the current place, then prints either one JSON object on standard
 * output or lines of text, and warns on standard error when the record could not be stored.
 * runUndo checks and reads the stored run, installs the process context of the place that was
 * cleaned, tries each item, and stores again whatever stayed in the Trash so a later undo can
 * retry it. Names are spelled with escapeInvalidUtf8 in JSON and with printable on the terminal.
 */
#include "Undo.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "Text.h"
#include "fundora/IO.h"
#include "fundora/platform/Diagnostics.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/protection/ProtectedItems.h"
#include "fundora/trash/TrashRecord.h"

namespace relikto::cli {
namespace {

using json = nlohmann::ordered_json;
using fundora::trash::TrashRun;

// Zero and every count above one take the plural: plural(1, "remnant") gives "1 remnant",
// plural(0, "remnant") gives "0 remnants".
std::string plural(std::size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

int reportTrashRun(const std::vector<fundora::trash::TrashedItem>& moved, const DeletionReport& report,
                   std::size_t movedRows, std::size_t chosen, std::uint64_t remainingSize, std::size_t remainingCount, bool asJson) {
    TrashRun run = TrashRun::ofCurrentPlace();
    run.items = moved;
    std::string error;
    // When nothing was moved, store is never called and recorded is true, so an empty run writes
    // no record and cannot fail to record.
    const bool recorded = moved.empty() || run.store(&error);
    std::uint64_t movedSize = 0;
    // This sums entries, not rows: a row that stood for three moved entries adds all three sizes.
    for (const auto& m : moved) movedSize += m.size;

    if (asJson) {
        json rows = json::array();
        for (const auto& m : moved)
            rows.push_back({{"path", escapeInvalidUtf8(m.originalPath)},
                            {"trashedPath", escapeInvalidUtf8(m.trashedPath)},
                            {"size", m.size}});
        // Moving frees nothing, so deleted stays empty and freed stays 0; recordedForUndo is false
        // for an empty run even though recorded is true.
        std::cout << json{{"movedToTrash", rows},
                          {"movedSize", movedSize},
                          {"movedText", fundora::IO::sizeString(movedSize)},
                          {"deleted", json::array()},
                          {"freed", 0},
                          {"failed", report.failedJson()},
                          {"remainingRemnants", remainingCount},
                          {"remainingSize", remainingSize},
                          {"recordedForUndo", recorded && !moved.empty()},
                          {"recordError", recorded ? json(nullptr) : json(escapeInvalidUtf8(error))}}
                         .dump(2)
                  << std::endl;
    } else {
        // Counts rows, not entries: 2 rows moved of 3 chosen prints "Moved 2 of 3 remnants to the
        // Trash".
        std::printf("Moved %zu of %s to the Trash, %s (nothing is freed until the Trash is emptied).\n", movedRows,
                    plural(chosen, "remnant").c_str(), fundora::IO::sizeString(movedSize).c_str());
        for (const auto& line : report.leftLines()) std::printf("Not moved: %s\n", line.c_str());
        // The undo hint is printed only when a non-empty run was stored.
        if (!moved.empty() && recorded) std::printf("relikto-cli undo puts them back.\n");
        std::printf("%s remain, %s in total.\n", plural(remainingCount, "remnant").c_str(),
                    fundora::IO::sizeString(remainingSize).c_str());
    }
    if (!recorded)
        std::cerr << "relikto-cli clean: the run could not be recorded for undo (" << printable(error)
                  << "); what was moved is in the Trash\n";
    // A run that could not be recorded exits with 1 even when every remnant was moved, since what
    // it moved cannot be put back by undo.
    return report.left.empty() && recorded ? 0 : 1;
}

int runUndo(const UndoOptions& options) {
    // The trust check comes before the record is read; on a problem nothing is read or moved and
    // the status is 2.
    if (auto distrust = TrashRun::trustProblem()) {
        std::cerr << "relikto-cli undo: " << printable(*distrust) << '\n';
        return 2;
    }
    std::string error;
    const std::optional<TrashRun> run = TrashRun::stored(&error);
    // A non-empty error is status 2, while a missing run or a run with no items is status 0 with
    // an empty report.
    if (!error.empty()) {
        std::cerr << "relikto-cli undo: " << printable(error) << '\n';
        return 2;
    }
    if (!run || run->items.empty()) {
        if (options.json) std::cout << json{{"putBack", json::array()}, {"notPutBack", json::array()}}.dump(2) << std::endl;
        else std::printf("Nothing to put back.\n");
        return 0;
    }
    // A record is judged as someone else's file: a place that is no plain home or volume
    // root refuses every item, each named with the reason.
    const std::optional<std::string> placeProblem = run->placeProblem();
    // With a place problem no context is installed, and every item is refused below.
    if (!placeProblem) {
        // The paths are opened inside the place that was cleaned, as the run opened them.
        auto context = run->source == fundora::platform::Source::thisComputer
                           ? fundora::platform::ProcessContext::thisComputer(run->home)
                           : fundora::platform::ProcessContext::fromEnvironment(run->volumeRoot);
        // fromEnvironment receives only the volume root, so the recorded home is set on the
        // context afterwards.
        if (run->source == fundora::platform::Source::macVolume) context.processHome = run->home;
        fundora::platform::install(context);
    }
    // Diagnostics go to standard error so that standard output carries only the report, which
    // keeps the JSON form readable by a script.
    fundora::platform::setDiagnosticSink([](std::string_view line) { std::cerr << line << '\n'; });
    const fundora::trash::TrashCan can = fundora::trash::TrashCan::forCurrentHome();
    // With a place problem an empty ProtectedItems is built instead of the volume's; it is never
    // consulted, because putBack is not called then.
    const auto protectedItems =
        placeProblem ? fundora::protection::ProtectedItems() : fundora::protection::ProtectedItems::ofCurrentVolume();

    // The copy keeps the run's other fields and collects only the items that stay in the Trash;
    // storing it leaves just those recorded.
    TrashRun left = *run;
    left.items.clear();
    json putBackRows = json::array(), notRows = json::array();
    std::vector<std::string> lines;
    for (const auto& item : run->items) {
        // why is the place problem for every item, or the reason putBack gives; an empty optional
        // means the item was put back.
        if (auto why = placeProblem ? placeProblem : fundora::trash::putBack(item, can, protectedItems)) {
            left.items.push_back(item);
            notRows.push_back({{"path", escapeInvalidUtf8(item.originalPath)},
                               {"trashedPath", escapeInvalidUtf8(item.trashedPath)},
                               {"reason", escapeInvalidUtf8(*why)}});
            lines.push_back("Could not put back " + printable(item.originalPath) + " (in the Trash as " +
                            printable(item.trashedPath) + "): " + printable(*why));
        } else {
            putBackRows.push_back(escapeInvalidUtf8(item.originalPath));
        }
    }
    // What stays in the Trash stays recorded, for another try once its place is free.
    if (!left.store(&error))
        std::cerr << "relikto-cli undo: the record could not be updated: " << printable(error) << '\n';
    if (options.json) {
        std::cout << json{{"putBack", putBackRows}, {"notPutBack", notRows}}.dump(2) << std::endl;
    } else {
        // With 5 recorded and 2 put back this prints "Put back 2 of 5." followed by one line for
        // each of the 3 left.
        std::printf("Put back %zu of %zu.\n", putBackRows.size(), run->items.size());
        for (const auto& line : lines) std::printf("%s\n", line.c_str());
    }
    // The status depends only on what stayed in the Trash: a record that could not be updated is
    // reported above but does not change it.
    return left.items.empty() ? 0 : 1;
}

}  // namespace relikto::cli
