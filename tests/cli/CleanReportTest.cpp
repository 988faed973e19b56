// What a cleaning run reports: the engine's word on an entry wins over what the disk
// shows afterwards.
#include <gtest/gtest.h>

#include "CleanReport.h"
#include "support/MacVolume.h"

using relikto::cli::DeletionTarget;
using relikto::cli::measureDeletion;
using testsupport::MacVolume;

TEST(CleanReport, AnEntryTheEngineLeftIsNotCountedDeletedEvenWhenItsPathIsEmpty) {
    MacVolume v;
    auto guard = v.install();
    const std::string gone = v.host("/gone");           // deleted by the run
    const std::string swapped = v.host("/swapped");     // left by the engine, then moved away
    const std::string partly = v.file("/partly/rest", "12345");  // partly deleted
    const std::vector<DeletionTarget> targets = {{fundora::Url(gone), 100},
                                                 {fundora::Url(swapped), 200},
                                                 {fundora::Url(v.host("/partly"), true), 50}};
    const std::vector<purgora::CleaningFailure> failures = {
        {fundora::Url(swapped), "changed since the scan"},
        {fundora::Url(v.host("/partly"), true), v.host("/partly") + "/rest: Permission denied"},
    };
    const auto report = measureDeletion(targets, failures);
    EXPECT_EQ(report.deleted, (std::vector<std::string>{gone}));
    ASSERT_EQ(report.left.size(), 2u);
    EXPECT_EQ(report.left[0].path, swapped);
    EXPECT_EQ(report.left[0].reason, "changed since the scan");
    EXPECT_EQ(report.left[0].remainingSize, 0u);
    EXPECT_EQ(report.left[1].remainingSize, 5u);
    EXPECT_EQ(report.freed, 100u + 45u);  // nothing of the swapped entry was freed by this run
    EXPECT_EQ(report.failedJson().size(), 2u);
}
