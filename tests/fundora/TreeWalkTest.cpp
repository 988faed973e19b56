#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "fundora/fs/TreeWalk.h"
#include "support/MacVolume.h"

using testsupport::MacVolume;

namespace {

// Moves a folder of the walk elsewhere while the walk is below it, with its parent's
// descriptor already closed: going back up through ".." would then arrive somewhere
// else, which the walk must notice instead of carrying on there.
class MovingVisitor final : public fundora::fs::WalkVisitor {
public:
    MovingVisitor(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}
    void entry(const fundora::fs::WalkContext&, int, const char* name, unsigned char) override {
        if (std::string(name) == "bottom" && !moved) moved = ::rename(from_.c_str(), to_.c_str()) == 0;
        seen.push_back(name);
    }
    void failed(const fundora::fs::WalkContext&, const std::string&, int error) override { errors.push_back(error); }

    bool moved = false;
    std::vector<std::string> seen;
    std::vector<int> errors;

private:
    std::string from_, to_;
};

TEST(TreeWalk, AFolderMovedAwayWhileClosedStopsTheWalk) {
    MacVolume v;
    v.file("/t/l1/l2/l3/l4/bottom", "x");
    v.file("/t/l1/sibling", "x");
    v.folder("/elsewhere");
    MovingVisitor visitor(v.host("/t/l1/l2/l3"), v.host("/elsewhere/l3"));
    fundora::fs::WalkOptions options;
    options.maxOpenDescriptors = 2;  // l1 and l2 are closed while the walk is in l4
    fundora::fs::UniqueFd root(::open(v.host("/t").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(root);
    EXPECT_FALSE(fundora::fs::walkTree(std::move(root), visitor, options));
    ASSERT_TRUE(visitor.moved);
    EXPECT_EQ(visitor.errors, std::vector<int>{ESTALE});

    // Unmoved, the same walk goes back up through ".." and finishes.
    MovingVisitor still("", "");
    fundora::fs::UniqueFd again(::open(v.host("/t").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    v.file("/t/l1/l2/l3/l4/bottom", "x");
    EXPECT_TRUE(fundora::fs::walkTree(std::move(again), still, options));
    EXPECT_TRUE(still.errors.empty());
}

}  // namespace
