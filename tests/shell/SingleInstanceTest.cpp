// One game per settings file: the lock, the raise request through the socket (with a file handed
// over), the lock of a holder that went away taken over, and a holder that does not answer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/SingleInstance.h"

using platform::SingleInstance;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tesselar-instance-XXXXXX";
        dir = mkdtemp(tmpl);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        settings = dir + "/config/Velmora/Tesselar.db";
    }
    void TearDown() override {
        unsetenv("XDG_RUNTIME_DIR");
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) ADD_FAILURE() << "could not remove " << dir;
    }
    std::string dir, settings;
};

TEST_F(SingleInstanceTest, ASecondStartRaisesTheFirstAndALockLetGoIsTakenOver) {
    std::atomic<int> raised{0};
    {
        SingleInstance first;
        ASSERT_EQ(first.acquire(settings), SingleInstance::Result::First);
        first.listen([&raised](const std::string&) { ++raised; });
        EXPECT_EQ(SingleInstance::lockPath(settings).rfind(dir + "/tesselar-", 0), 0u);

        SingleInstance second;
        EXPECT_EQ(second.acquire(settings), SingleInstance::Result::OtherRaised);
        EXPECT_EQ(raised.load(), 1);
        // Another settings file is another game.
        SingleInstance other;
        EXPECT_EQ(other.acquire(dir + "/elsewhere.db"), SingleInstance::Result::First);
    }
    // The holder has gone (its descriptor closed, as when a process dies): the next one takes
    // over, socket file left behind or not.
    SingleInstance next;
    EXPECT_EQ(next.acquire(settings), SingleInstance::Result::First);
    next.listen([&raised](const std::string&) { ++raised; });
    SingleInstance again;
    EXPECT_EQ(again.acquire(settings), SingleInstance::Result::OtherRaised);
    EXPECT_EQ(raised.load(), 2);
}

TEST_F(SingleInstanceTest, ASecondStartHandsItsFileToTheFirst) {
    std::mutex lock;
    std::vector<std::string> files;
    SingleInstance first;
    ASSERT_EQ(first.acquire(settings), SingleInstance::Result::First);
    first.listen([&](const std::string& file) {
        std::lock_guard<std::mutex> g(lock);
        files.push_back(file);
    });
    const std::string longest(SingleInstance::kMaxFilePath, 'p');
    const std::string cases[] = {"/home/me/Pictures/our garden.jpg", "", "/tmp/two\nlines.png", longest,
                                 longest + "q"};
    for (const std::string& file : cases) {
        SingleInstance later;
        EXPECT_EQ(later.acquire(settings, file), SingleInstance::Result::OtherRaised);
    }
    std::lock_guard<std::mutex> g(lock);
    // Every start raised the game; a path that cannot go on one line whole is not handed over.
    EXPECT_EQ(files, (std::vector<std::string>{"/home/me/Pictures/our garden.jpg", "", "", longest, ""}));
}

TEST_F(SingleInstanceTest, AHolderThatDoesNotAnswerIsReportedSilent) {
    SingleInstance first;
    ASSERT_EQ(first.acquire(settings), SingleInstance::Result::First);  // never listens
    SingleInstance second;
    EXPECT_EQ(second.acquire(settings), SingleInstance::Result::OtherSilent);
}

}  // namespace
