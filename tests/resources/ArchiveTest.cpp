// The archive chain: file archives written by the format writer and the packer tool, lying
// and truncated archives, and module archives.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "core/Exception.h"
#include "core/InputStream.h"
#include "core/Ref.h"
#include "platform/Paths.h"
#include "resources/ArchiveFormat.h"
#include "resources/ResourceFile.h"
#include "TestFiles.h"

namespace {

// Fetches the item by name and adopts it into a Ref, so it is released when the function returns.
// The text is copied using getSize rather than a terminator, so embedded NUL bytes survive.
// "<missing>" stands for a null look-up, which keeps it apart from an empty item, whose text is
// "".
std::string itemText(const char* name) {
    Ref<ResourceItem> item = adopt(findItem(String(name)));
    if (!item) return "<missing>";
    return std::string(reinterpret_cast<const char*>(item->getData()), size_t(item->getSize()));
}

// Opens `path` and returns the exception text, or "" when it opened.
std::string openError(const std::string& path) {
    // openArchive reports failure by throwing an Exception pointer. The message is copied out
    // before release() so the string outlives the exception object. Callers compare the result
    // with "", which means the archive opened.
    try {
        openArchive(String(path.c_str()));
        return "";
    } catch (Exception* e) {
        std::string m = e->getMessage().c_str();
        e->release();
        return m;
    }
}

// Every test opens archives into one shared chain. TearDown closes them all so that no archive
// from one test answers a look-up in the next. Each test gets its own TempDir.
class Archive : public ::testing::Test {
protected:
    void TearDown() override { closeArchives(); }
    TempDir dir;
};

// Covers several cases in one archive: two names that differ only in case, an empty item, an item
// with a trailing NUL, and a name of exactly 255 bytes, the longest the writer accepts.
TEST_F(Archive, RoundTripThroughTheWriter) {
    std::string name255(255, 'n');
    std::string path = dir.archive("a.bin", {{"Back1", "upper"},
                                             {"back1", "lower"},
                                             {"empty", ""},
                                             {"IDS_X", std::string("text\0", 5)},
                                             {name255, "long"}});
    ASSERT_EQ(openError(path), "");
    EXPECT_EQ(itemText("Back1"), "upper");
    EXPECT_EQ(itemText("back1"), "lower");  // names are case-sensitive
    EXPECT_EQ(itemText("BACK1"), "<missing>");
    EXPECT_EQ(itemText(name255.c_str()), "long");
    // A 254-byte prefix of the long name is not found, so a look-up must match the whole name.
    EXPECT_EQ(itemText(std::string(254, 'n').c_str()), "<missing>");
    EXPECT_EQ(itemText("IDS_X"), std::string("text\0", 5));

    Ref<ResourceItem> empty = adopt(findItem(String("empty")));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getSize(), 0);
    // An empty item still has a non-null data pointer, so callers can read it without a null
    // check.
    EXPECT_NE(empty->getData(), nullptr);
}

// Each findItem call returns a new object with its own buffer. Releasing `a` must leave b's bytes
// readable.
TEST_F(Archive, TwoFetchesAreIndependentCopies) {
    ASSERT_EQ(openError(dir.archive("a.bin", {{"x", "payload"}})), "");
    ResourceItem* a = findItem(String("x"));
    ResourceItem* b = findItem(String("x"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->getData(), b->getData());
    a->release();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->getData()), 7), "payload");
    b->release();
}

// The item keeps its bytes after the chain is closed. A new look-up then finds nothing, because
// the chain is empty.
TEST_F(Archive, ItemsOutliveTheChain) {
    ASSERT_EQ(openError(dir.archive("a.bin", {{"x", "kept"}})), "");
    Ref<ResourceItem> item = adopt(findItem(String("x")));
    closeArchives();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item->getData()), 4), "kept");
    EXPECT_EQ(findItem(String("x")), nullptr);
}

TEST_F(Archive, EmptyArchiveEndsTheSearch) {
    ASSERT_EQ(openError(dir.archive("first.bin", {})), "");
    ASSERT_EQ(openError(dir.archive("second.bin", {{"x", "later"}})), "");
    // The first file archive answers every look-up, found or not.
    EXPECT_EQ(itemText("x"), "<missing>");
}

// The stream is named by the item name with a "+" prefix. getSize gives the item's length (3) and
// read() returns its first byte.
TEST_F(Archive, StreamOverAnItem) {
    ASSERT_EQ(openError(dir.archive("a.bin", {{"datfile", "abc"}})), "");
    ByteArrayInputStream in(String("+datfile"));
    EXPECT_EQ(in.getSize(), 3);
    EXPECT_EQ(in.read(), 'a');
    ByteArrayInputStream bare(String("datfile"));  // the "+" is optional
    EXPECT_EQ(bare.getSize(), 3);
}

// The message is "Error Opening " followed by the path exactly as given, whether it is a full path
// or a bare name.
TEST_F(Archive, MissingFileThrowsErrorOpening) {
    EXPECT_EQ(openError(dir.file("nothing.bin")), "Error Opening " + dir.file("nothing.bin"));
    EXPECT_EQ(openError("no-such-archive-anywhere.bin"), "Error Opening no-such-archive-anywhere.bin");
}

// A bare name is looked for beside the program: its own folder first, then the current folder.
TEST_F(Archive, BareNamesSearchProgramFolderThenCurrentFolder) {
    // The working directory is moved into the temp folder so the bare name resolves there first.
    // It is restored before any EXPECT runs.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    dir.archive("search-order.bin", {{"x", "current folder"}});
    std::string err = openError("search-order.bin");
    std::string first = itemText("x");
    // Closing between the two opens makes the second open start a fresh chain. Otherwise the
    // current-folder archive would still answer "x" first.
    closeArchives();

    std::string exeDir = platform::executableDir();
    std::string besideExe = exeDir + "/search-order.bin";
    TempDir other;
    // The archive is built in another temp folder and copied beside the executable. The name
    // "search-order.bin" then exists in both places, and only the search order decides which one
    // opens.
    std::string bytes = readWhole(other.archive("a.bin", {{"x", "program folder"}}));
    FILE* f = std::fopen(besideExe.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string err2 = openError("search-order.bin");
    std::string second = itemText("x");
    std::remove(besideExe.c_str());
    ASSERT_EQ(chdir(cwd), 0);

    EXPECT_EQ(err, "");
    EXPECT_EQ(first, "current folder");
    EXPECT_EQ(err2, "");
    EXPECT_EQ(second, "program folder");
}

// Two threads read different items from the same archive at the same time. The big item starts
// with 'A' and is otherwise 'q', so bytes read from a wrong offset would not compare equal.
TEST_F(Archive, SameItemFromTwoThreads) {
    std::string big(100000, 'q');
    big[0] = 'A';
    ASSERT_EQ(openError(dir.archive("a.bin", {{"small", "s"}, {"big", big}})), "");
    auto worker = [&](const char* name, const std::string& want, bool* ok) {
        *ok = true;
        // Once a comparison fails, `*ok` stays false and the && skips further fetches. Results go
        // back through the flags and are checked on the main thread after join.
        for (int i = 0; i < 200; ++i) *ok = *ok && itemText(name) == want;
    };
    bool ok1 = false, ok2 = false;
    std::thread t1(worker, "big", big, &ok1);
    std::thread t2(worker, "small", std::string("s"), &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

// Hand-made archives whose header or directory lies about the file.
TEST_F(Archive, LyingArchivesAreRefusedOrMissItems) {
    // The cases imply this layout: a 32-bit word, a 32-bit blob size, the blob, a 32-bit item
    // count, then entries of a name-length byte, the name, a 32-bit offset and a 32-bit size. With
    // an empty blob that is 12 header bytes plus 1+1+4+4 for this entry, so "hi" starts at 22.
    std::string goodEntry = std::string(1, '\x01') + "a" + le32(22) + le32(2);  // item "a" at 22
    struct Case {
        const char* name;
        std::string bytes;
        const char* refusal;   // part of the message, or null when the archive opens
        const char* itemA;     // expected text of item "a" when it opens
    };
    // Broken header or directory fields refuse the archive with "Damaged archive <path>" and a
    // reason. Bad item offsets or sizes still open the archive, and only that item reads as
    // missing. Worked examples: offset 22 with size 3 ends at 25 in a 24-byte file. Offset
    // 0xFFFFFFFF plus size 2 wraps past 32 bits. In "blob kept", a 3-byte blob moves "hi" to
    // 4+4+3+4+10 = 25.
    const Case cases[] = {
        {"valid", le32(0) + le32(0) + le32(1) + goodEntry + "hi", nullptr, "hi"},
        {"too short for a header", le32(0) + "\x01", "too short", nullptr},
        {"blob past the end", le32(0) + le32(1000) + "xxxxxxxx", "header block size", nullptr},
        {"huge blob size", le32(0) + le32(0xFFFFFFF0u) + le32(0), "header block size", nullptr},
        {"item count too large", le32(0) + le32(0) + le32(0x7FFFFFFF) + goodEntry + "hi", "item count", nullptr},
        {"directory cut short", le32(0) + le32(0) + le32(2) + goodEntry + "\x30" + std::string(20, 'p'), "cut short",
         nullptr},
        {"offset past the end", le32(0) + le32(0) + le32(1) + "\x01" + "a" + le32(500) + le32(2) + "hi", nullptr,
         "<missing>"},
        {"size past the end", le32(0) + le32(0) + le32(1) + "\x01" + "a" + le32(22) + le32(3) + "hi", nullptr,
         "<missing>"},
        {"offset plus size wraps", le32(0) + le32(0) + le32(1) + "\x01" + "a" + le32(0xFFFFFFFFu) + le32(2) + "hi",
         nullptr, "<missing>"},
        {"blob kept", le32(7) + le32(3) + "xyz" + le32(1) + "\x01" + "a" + le32(25) + le32(2) + "hi", nullptr, "hi"},
    };
    // Each case overwrites the same file, and closeArchives at the end of the loop keeps one
    // case's archive from answering the next case's look-up.
    for (const Case& c : cases) {
        std::string path = dir.write("lying.bin", c.bytes);
        std::string err = openError(path);
        if (c.refusal) {
            EXPECT_NE(err.find("Damaged archive " + path), std::string::npos) << c.name << ": " << err;
            EXPECT_NE(err.find(c.refusal), std::string::npos) << c.name << ": " << err;
        } else {
            EXPECT_EQ(err, "") << c.name;
            EXPECT_EQ(itemText("a"), c.itemA) << c.name;
        }
        closeArchives();
    }
}

// The header is read directly. The blob's size and bytes are kept, and the count word that follows
// it is read as the item count, which is 0 here.
TEST_F(Archive, BlobIsKeptWithTheHeader) {
    std::string bytes = le32(7) + le32(3) + "xyz" + le32(0);
    Ref<ResourceFileHeader> h = adopt(new ResourceFileHeader(String(dir.write("b.bin", bytes).c_str())));
    ASSERT_EQ(h->getBlobSize(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h->getBlob()), 3), "xyz");
    EXPECT_EQ(h->getItemCount(), 0);
}

// The archive opens while it is whole, and then 5 bytes are cut from its end. Fetching the item
// afterwards gives a missing item, not a failure, because its stored size now runs past the end of
// the file.
TEST_F(Archive, FileThatShrankGivesMissingItem) {
    std::string path = dir.archive("a.bin", {{"a", std::string(100000, 'z')}});
    ASSERT_EQ(openError(path), "");
    std::string bytes = readWhole(path);
    ASSERT_EQ(truncate(path.c_str(), off_t(bytes.size() - 5)), 0);
    EXPECT_EQ(itemText("a"), "<missing>");
}

// A 256-byte name and a name given twice are both refused, with messages the packer tests also
// look for. The same temporary file is reused for both calls.
TEST(ArchiveWriter, RefusesBadNames) {
    std::string error;
    FILE* f = std::tmpfile();
    EXPECT_FALSE(archive::writeArchive(f, {{std::string(256, 'n'), {}}}, error));
    EXPECT_NE(error.find("longer than 255"), std::string::npos);
    EXPECT_FALSE(archive::writeArchive(f, {{"a", {}}, {"a", {}}}, error));
    EXPECT_NE(error.find("appears twice"), std::string::npos);
    std::fclose(f);
}

// The checksum item: the writer adds one for the items it writes (replacing one it is given),
// and checkItems finds every kind of damage against it, naming the item.
TEST(ArchiveChecksums, TheWriterAddsThemAndTheCheckNamesEveryDamage) {
    // An empty input gives a CRC of 0.
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(archive::crc32(check, sizeof check), 0xCBF43926u);  // the standard check value
    EXPECT_EQ(archive::crc32(nullptr, 0), 0u);
    std::vector<archive::Item> items = {{"a", {1, 2, 3}}, {"b", {}}, {"long", std::vector<uint8_t>(5000, 7)},
                                        {archive::kChecksumItem, {'o', 'l', 'd'}}};
    FILE* f = std::tmpfile();
    std::string error;
    ASSERT_TRUE(archive::writeArchive(f, items, error)) << error;
    std::vector<uint8_t> bytes(size_t(std::ftell(f)));
    std::rewind(f);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    // Re-reads the directory from an in-memory copy and checks every item. The reader callback
    // copies each entry's bytes straight from the buffer. The result is one "name: reason" line
    // per damage, or "" when nothing is damaged.
    auto damages = [](const std::vector<uint8_t>& b) {
        archive::MemorySource src(b.data(), b.size());
        archive::Directory dir;
        std::string why;
        EXPECT_TRUE(archive::readDirectory(src, b.size(), dir, why)) << why;
        std::string out;
        for (const archive::ItemDamage& d : archive::checkItems(dir, [&](const archive::Entry& e, std::vector<uint8_t>& o) {
                 o.assign(b.begin() + e.offset, b.begin() + e.offset + e.size);
                 return true;
             }))
            out += d.name + ": " + d.reason + "\n";
        return out;
    };
    EXPECT_EQ(damages(bytes), "");
    archive::MemorySource src(bytes.data(), bytes.size());
    archive::Directory dir;
    ASSERT_TRUE(archive::readDirectory(src, bytes.size(), dir, error));
    // Four entries means a, b, long and a single checksum item. The given "old" item was not
    // written alongside a new one. The checksum item lists 3 items, because it does not list
    // itself.
    ASSERT_EQ(dir.entries.size(), 4u);  // the old checksum item was replaced
    const archive::Entry& sums = dir.entries.back();
    EXPECT_EQ(sums.name, archive::kChecksumItem);
    std::map<std::string, archive::Checksum> listed;
    ASSERT_TRUE(archive::decodeChecksums(bytes.data() + sums.offset, sums.size, listed, error)) << error;
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed["long"].size, 5000u);

    struct Case {
        const char* what;
        size_t at;
        const char* expected;
    };
    // b's name byte sits at offset 23: 12 header bytes, the 10-byte entry for "a", then b's length
    // byte.
    const size_t a = dir.entries[0].offset, nameOfB = 12 + 9 + 1 + 1;
    const Case cases[] = {
        {"a data byte", a + 1, "a: the item \"a\" is damaged (its checksum does not match)\n"},
        {"a name", nameOfB, "b: the item \"b\" is missing\nc: the item \"c\" is not one of the archive's items (its name is damaged)\n"},
        {"the checksum item", sums.offset + 9, "ItemChecksums: the item \"ItemChecksums\" is damaged (its bytes do not match their own checksum)\n"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = bytes;
        // The name case flips bit 0x01, which turns 'b' into 'c'. The check then reports both the
        // lost item "b" and an unknown item "c". Flipping 0x40 in a data byte, or in byte 9 of the
        // checksum item, gives a checksum mismatch instead.
        b[c.at] ^= c.what == std::string("a name") ? 0x01 : 0x40;
        EXPECT_EQ(damages(b), c.expected) << c.what;
    }
    // An archive without the item: one damage, naming it.
    f = std::tmpfile();
    // The final false argument writes the archive without a checksum item. checkItems then reports
    // exactly one damage: that item is missing.
    ASSERT_TRUE(archive::writeArchive(f, {{"a", {1}}}, error, {}, false));
    std::vector<uint8_t> bare(size_t(std::ftell(f)));
    std::rewind(f);
    ASSERT_EQ(std::fread(bare.data(), 1, bare.size(), f), bare.size());
    std::fclose(f);
    EXPECT_EQ(damages(bare), "ItemChecksums: the item \"ItemChecksums\" is missing\n");
}

#ifdef TESSELAR_PACKER
// The packer tool: a folder and named files in, list and extract out.
TEST_F(Archive, PackerRoundTrip) {
    // Items are named by file name with the extension and folder dropped, so "sub/IDS_TITLE.txt"
    // becomes IDS_TITLE. A "name=path" argument sets the name explicitly, and that name keeps its
    // extension.
    std::string src = dir.file("src");
    ASSERT_EQ(std::system(("mkdir -p '" + src + "/sub'").c_str()), 0);
    dir.write("src/back1.png", "PNGDATA");
    dir.write("src/sub/IDS_TITLE.txt", std::string("Title\0", 6));
    dir.write("src/empty", "");
    dir.write("tune.s3m", "SCRM");
    std::string out = dir.file("packed.bin");
    std::string pack = std::string("'") + TESSELAR_PACKER + "'";
    std::string cmd = pack + " create '" + out + "' '" + src + "' 'music.s3m=" + dir.file("tune.s3m") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    ASSERT_EQ(openError(out), "");
    EXPECT_EQ(itemText("back1"), "PNGDATA");
    EXPECT_EQ(itemText("IDS_TITLE"), std::string("Title\0", 6));
    EXPECT_EQ(itemText("empty"), "");
    EXPECT_EQ(itemText("music.s3m"), "SCRM");
    EXPECT_EQ(itemText("back1.png"), "<missing>");

    // extract copies one item's bytes to a file, list prints the item names, and extracting an
    // absent item exits with a nonzero status.
    ASSERT_EQ(std::system((pack + " extract '" + out + "' back1 '" + dir.file("x.out") + "'").c_str()), 0);
    EXPECT_EQ(readWhole(dir.file("x.out")), "PNGDATA");
    ASSERT_EQ(std::system((pack + " list '" + out + "' > '" + dir.file("list.txt") + "'").c_str()), 0);
    std::string listing = readWhole(dir.file("list.txt"));
    for (const char* n : {"back1", "IDS_TITLE", "empty", "music.s3m"})
        EXPECT_NE(listing.find(n), std::string::npos) << n;
    EXPECT_NE(std::system((pack + " extract '" + out + "' nothing '" + dir.file("y.out") + "' 2>/dev/null").c_str()), 0);
    // "check" reads every item back against the checksum item "create" wrote.
    EXPECT_NE(listing.find(archive::kChecksumItem), std::string::npos);
    EXPECT_EQ(std::system((pack + " check '" + out + "' > /dev/null").c_str()), 0);
    std::string damaged = readWhole(out);
    // Flipping one bit inside the stored "PNGDATA" must make check fail and name "back1" on
    // standard error.
    damaged[damaged.find("PNGDATA")] ^= 0x01;
    dir.write("damaged.bin", damaged);
    EXPECT_NE(std::system((pack + " check '" + dir.file("damaged.bin") + "' 2> '" + dir.file("check.txt") + "'").c_str()), 0);
    EXPECT_NE(readWhole(dir.file("check.txt")).find("\"back1\" is damaged"), std::string::npos) << readWhole(dir.file("check.txt"));

    // --keep-ext keeps the extension; a repeated name is refused and leaves no file.
    ASSERT_EQ(std::system((pack + " create '" + dir.file("k.bin") + "' --keep-ext '" + dir.file("tune.s3m") + "'").c_str()), 0);
    // The chain is closed before opening k.bin so its items, not packed.bin's, answer the look-up.
    closeArchives();
    ASSERT_EQ(openError(dir.file("k.bin")), "");
    EXPECT_EQ(itemText("tune.s3m"), "SCRM");
    // Without --keep-ext, tune.s3m is named "tune", which clashes with the explicit "tune=" item.
    // create must then fail and leave d.bin empty or absent.
    std::string dup = pack + " create '" + dir.file("d.bin") + "' '" + dir.file("tune.s3m") + "' 'tune=" +
                      dir.file("tune.s3m") + "' 2>/dev/null";
    EXPECT_NE(std::system(dup.c_str()), 0);
    EXPECT_EQ(readWhole(dir.file("d.bin")), "");
}

// Bad arguments: a message on standard error and status 1, never an abort.
TEST_F(Archive, PackerReportsBadArguments) {
    // Each case must exit normally with status 1, put the expected text on standard error, and
    // leave out.bin unwritten. A --blob with no file after it is reported as "cannot read".
    std::string pack = std::string("'") + TESSELAR_PACKER + "'";
    std::string input = dir.write("in.txt", "x");
    std::string out = dir.file("out.bin");
    struct Case {
        std::string args;
        const char* message;
    } cases[] = {
        {"create '" + out + "' '" + std::string(300, 'n') + "=" + input + "'", "longer than 255"},
        {"create '" + out + "' '" + std::string(300, 'n') + "'", "longer than 255"},
        {"create '" + out + "' '" + dir.file("absent.png") + "'", "cannot read"},
        {"create '" + out + "' --blob", "cannot read"},
        {"create '" + dir.file("no/such/dir/out.bin") + "' '" + input + "'", "cannot create"},
        {"list '" + input + "'", "not a valid archive"},
        {"frobnicate '" + out + "'", "usage"},
        {"", "usage"},
    };
    for (const Case& c : cases) {
        std::string err = dir.file("err.txt");
        int status = std::system((pack + " " + c.args + " 2>'" + err + "'").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.args;
        EXPECT_NE(readWhole(err).find(c.message), std::string::npos) << c.args << ": " << readWhole(err);
        EXPECT_EQ(readWhole(out), "") << c.args;  // nothing written
    }
}
#endif

#ifdef TESSELAR_TEST_MODULE
// A module archive: a shared library exporting the item table.
TEST_F(Archive, ModuleArchiveServesItsItemsAndPassesOthersOn) {
    // A copy of the test library whose name ends in ".DLL" is opened as a module archive and
    // placed ahead of the file archive opened after it.
    std::string module = dir.file("items.DLL");
    ASSERT_EQ(std::system(("cp '" TESSELAR_TEST_MODULE "' '" + module + "'").c_str()), 0);
    ASSERT_EQ(openError(module), "");
    ASSERT_EQ(openError(dir.archive("a.bin", {{"fromFile", "file"}, {"logo", "shadowed"}})), "");
    EXPECT_EQ(itemText("logo"), "module logo");   // the module comes first in the chain
    EXPECT_EQ(itemText("fromFile"), "file");      // not in the module: passed on
    EXPECT_EQ(itemText("notFile"), "<missing>");  // an item of another type is not served
    Ref<ResourceItem> item = adopt(findItem(String("logo")));
    EXPECT_TRUE(item->instanceOf("DLLItem"));
    closeArchives();  // the item keeps the library loaded
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item->getData()), 11), "module logo");
}

// A file named ".dll" that is not a library, or that does not exist, still opens without an error.
// It then serves nothing and passes every look-up on to the file archive behind it.
TEST_F(Archive, ModuleThatCannotLoadPassesLookUpsOn) {
    ASSERT_EQ(openError(dir.write("broken.dll", "not a library")), "");
    ASSERT_EQ(openError(dir.file("absent.dll")), "");
    ASSERT_EQ(openError(dir.archive("a.bin", {{"x", "file"}})), "");
    EXPECT_EQ(itemText("x"), "file");
}

// The ".Dll" spelling is not taken as a module here, so the file is read as an ordinary file
// archive.
TEST_F(Archive, MixedCaseDllIsAFileArchive) {
    ASSERT_EQ(openError(dir.archive("data.Dll", {{"x", "plain file"}})), "");
    EXPECT_EQ(itemText("x"), "plain file");
}
#endif

}  // namespace
