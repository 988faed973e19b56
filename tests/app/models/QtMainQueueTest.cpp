#include <gtest/gtest.h>

#include <QThread>

#include <thread>
#include <vector>

#include "app/models/FolderChooserBridge.h"
#include "app/models/ImageSource.h"
#include "fundora/platform/MainQueue.h"
#include "support/ModelFixture.h"

TEST(QtMainQueue, BlocksFromWorkersRunOnTheGuiThreadInPostingOrder) {
    // Four workers post 2000 blocks each, and every block records its worker's index. Blocks from
    // different workers may interleave, but each worker's own order can still be checked.
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    int total = 0;
    bool wrongThread = false;
    QThread* gui = QThread::currentThread();
    {
        // The jthreads join when this scope ends, so all posts are queued before the wait; the
        // blocks themselves run on the GUI thread.
        std::vector<std::jthread> workers;
        for (int t = 0; t < kThreads; ++t)
            workers.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i)
                    fundora::platform::postToMain([&, t, i] {
                        // Data written by the worker before posting is visible here.
                        if (QThread::currentThread() != gui) wrongThread = true;
                        seen[static_cast<std::size_t>(t)].push_back(i);
                        ++total;
                    });
            });
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return total == kThreads * kEach; }));
    EXPECT_FALSE(wrongThread);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kEach));
        // A worker's list being sorted means that worker's blocks ran in the order they were
        // posted.
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
}

TEST(ImageSource, DescriptionsSurviveTheImageUrl) {
    using fundora::platform::Image;
    const Image images[] = {Image::file("/v/A.app/Contents/Resources/a b%c.icns"), Image::symbol("checkmark.circle.fill"),
                            Image::workspaceIcon("/v/Users/ann/Library"), Image::named("AppIcon")};
    const QString prefix = QStringLiteral("image://relikto/");
    for (const auto& image : images) {
        const QString source = relikto::imageSource(image);
        ASSERT_TRUE(source.startsWith(prefix));
        // Every image round-trips through the provider id, including the space and "%" in the file
        // path.
        EXPECT_EQ(relikto::imageFromProviderId(source.mid(prefix.size())), image) << source.toStdString();
    }
    EXPECT_TRUE(relikto::imageSource(std::nullopt).isEmpty());
    // An id with an unknown prefix yields no image.
    EXPECT_EQ(relikto::imageFromProviderId("bogus/x"), std::nullopt);
}

TEST(FolderChooserBridge, AnswersFromTheWindow) {
    relikto::FolderChooserBridge bridge;
    std::vector<std::optional<fundora::Url>> answers;
    // The callback's second optional URL is ignored by this recorder.
    auto record = [&](std::optional<fundora::Url> u, std::optional<fundora::Url>) { answers.push_back(u); };
    QString shownAt, prompt;
    QObject::connect(&bridge, &relikto::FolderChooserBridge::requested, [&](const QString& d, const QString& p) {
        shownAt = d;
        prompt = p;
    });
    bridge.chooseFolder({fundora::Url("/v/Users/ann", true), "Grant", nullptr}, record);
    EXPECT_TRUE(bridge.isOpen());
    EXPECT_EQ(shownAt, "file:///v/Users/ann");
    EXPECT_EQ(prompt, "Grant");
    bridge.choose("file:///v/Users/ann/Library");
    bridge.chooseFolder({std::nullopt, "Grant", nullptr}, record);
    // A new request while one is open answers the open one with nullopt.
    bridge.chooseFolder({std::nullopt, "Grant", nullptr}, record);  // the first is cancelled
    bridge.cancel();
    // A choice made with nothing open is dropped, so it adds no answer.
    bridge.choose("/late");  // nothing open
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], fundora::Url("/v/Users/ann/Library", true));
    EXPECT_EQ(answers[1], std::nullopt);
    EXPECT_EQ(answers[2], std::nullopt);
    EXPECT_FALSE(bridge.isOpen());
}
