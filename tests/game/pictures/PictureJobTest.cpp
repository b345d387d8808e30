// The picture job: what it reads (a regular file within its size, never a pipe or a device that
// would hang or never end), one job at a time, the outcome handed over once, and a picture kept
// once made into a level read again from the store.
#include <gtest/gtest.h>

#include <sys/stat.h>  // mkfifo
#include <unistd.h>    // usleep

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/pictures/PictureJob.h"

namespace {

class PictureJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tesselar-job-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) ADD_FAILURE() << "could not remove " << dir;
    }
    std::string file(const char* name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static bool waitFor(PictureJob& job, PictureJob::Outcome& out) {
        for (int i = 0; i < 20000; ++i) {
            if (job.take(out)) return true;
            usleep(500);
        }
        return false;
    }
    std::string dir;
};

TEST_F(PictureJobTest, ReadsOnlyARegularFileWithinItsSize) {
    const std::string fifo = dir + "/pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
        bool ok;
        const char* words;
    };
    const Case cases[] = {
        {"a file", file("a.png", "not really a picture"), true, ""},
        {"an empty file", file("e.png", ""), true, ""},
        {"a named pipe (no writer: would block a plain open)", fifo, false, "Only a picture file"},
        {"a device", "/dev/zero", false, "Only a picture file"},
        {"a folder", dir, false, "Only a picture file"},
        {"nothing there", dir + "/missing.jpg", false, "could not be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        std::string message;
        EXPECT_EQ(PictureJob::readPictureFile(c.path, bytes, message), c.ok);
        if (c.ok) {
            std::ifstream in(c.path, std::ios::binary);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                      std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        } else {
            EXPECT_NE(message.find(c.words), std::string::npos) << message;
        }
    }
    // A file over the limit is refused before it is read (a sparse file: no disk is used).
    const std::string big = dir + "/big.png";
    ASSERT_EQ(truncate(file("big.png", "").c_str(), PictureJob::kMaxFileBytes + 1), 0);
    std::vector<uint8_t> bytes;
    std::string message;
    EXPECT_FALSE(PictureJob::readPictureFile(big, bytes, message));
    EXPECT_NE(message.find("too large"), std::string::npos) << message;
    EXPECT_TRUE(bytes.empty());
}

TEST_F(PictureJobTest, OneJobAtATimeAndEachOutcomeHandedOverOnce) {
    PictureJob job(dir + "/store", nullptr);
    PictureJob::Outcome out;
    EXPECT_FALSE(job.take(out));
    ASSERT_TRUE(job.startFile(file("words.png", "hello, not a picture"), 0));
    // A second start is refused while the first runs, and also once it has ended until its
    // outcome is taken: that outcome is never thrown away.
    EXPECT_FALSE(job.startFile(dir + "/missing.png", 0));
    while (job.isRunning()) usleep(500);
    EXPECT_FALSE(job.startFile(dir + "/missing.png", 0));
    ASSERT_TRUE(waitFor(job, out));
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.message.find("not a PNG, JPEG or GIF"), std::string::npos) << out.message;
    EXPECT_FALSE(job.take(out));  // handed over once
    EXPECT_FALSE(job.isRunning());
    // Once taken, the next job starts and hands over its own outcome.
    ASSERT_TRUE(job.startFile(dir + "/missing.png", 0));
    ASSERT_TRUE(waitFor(job, out));
    EXPECT_NE(out.message.find("could not be opened"), std::string::npos) << out.message;
    // A kept picture that is not in the store.
    ASSERT_TRUE(job.startKept("0123456789abcdef", 2));
    ASSERT_TRUE(waitFor(job, out));
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.message.empty());
}

}  // namespace
