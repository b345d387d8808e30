/*
 * Implements the file stream over C stdio and the memory stream over a pointer and a size. The
 * memory stream's archive constructor looks up a finder installed through the atomic hook. It then
 * takes the item, with one reference, that backs the bytes. After construction the memory stream
 * only moves position within 0..size, and every read is clipped to what remains.
 */
#include "core/InputStream.h"

#include <atomic>
#include <cstring>

#include "core/Exception.h"

DEFINE_CLASS(InputStream, Object)
DEFINE_CLASS(FileInputStream, InputStream)
DEFINE_CLASS(ByteArrayInputStream, InputStream)

// ---- FileInputStream ----

FileInputStream::FileInputStream(const char* p) : path(p) { open(); }
FileInputStream::FileInputStream(const String& p) : path(p) { open(); }
FileInputStream::FileInputStream(const String& name, const String& dir) : path(joinPath(dir, name)) { open(); }

FileInputStream::~FileInputStream() { close(); }

String FileInputStream::joinPath(const String& dir, const String& name) {
    String out(dir);
    // Examples: "data" with "a.bin" gives "data/a.bin", "data/" with "a.bin" gives "data/a.bin",
    // and "" with "a.bin" gives "a.bin".
    if (out.length() > 0 && !out.endsWith("/")) out.append('/');
    out.append(name);
    return out;
}

void FileInputStream::open() {
    file = std::fopen(path.c_str(), "rb");
    // The exception is thrown as a new object, which the catching handler must release.
    if (!file) throw new Exception(concat(String("Error Opening "), path));
}

int FileInputStream::read(void* buffer, int offset, int length) {
    // A negative offset or a non-positive length reads nothing and returns 0.
    if (!file || length <= 0 || offset < 0) return 0;
    return int(std::fread(static_cast<uint8_t*>(buffer) + offset, 1, size_t(length), file));
}

int FileInputStream::read() {
    if (!file) return -1;
    int c = std::fgetc(file);
    // fgetc reports both end of file and read errors as EOF, and ferror tells the two apart.
    if (c == EOF && std::ferror(file)) throw new Exception("File error");
    return c == EOF ? -1 : c;
}

void FileInputStream::close() {
    if (file) std::fclose(file);
    file = nullptr;
}

void FileInputStream::reset() {
    if (file) std::rewind(file);
}

int FileInputStream::skip(int n) {
    if (!file) return 0;
    long before = std::ftell(file);
    // The distance is measured with ftell before and after the seek. A failed tell or seek reports
    // 0.
    if (before < 0 || std::fseek(file, long(n), SEEK_CUR) != 0) return 0;
    long after = std::ftell(file);
    return after < 0 ? 0 : int(after - before);
}

int64_t FileInputStream::length() {
    if (!file) return -1;
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file);
    // Seeking back to the saved position leaves the read position unchanged by the size query.
    std::fseek(file, here, SEEK_SET);
    return end;
}

bool FileInputStream::seek(int64_t pos) {
    return file && pos >= 0 && std::fseek(file, long(pos), SEEK_SET) == 0;
}

// ---- the archive hook ----

namespace {
// Atomic, so the finder can be installed on one thread while streams are built on another.
std::atomic<ArchiveItemFinder> itemFinder{nullptr};
}

void setArchiveItemFinder(ArchiveItemFinder finder) { itemFinder.store(finder); }
ArchiveItemFinder getArchiveItemFinder() { return itemFinder.load(); }

// ---- ByteArrayInputStream ----

ByteArrayInputStream::ByteArrayInputStream(const void* d, int n)
    : data(static_cast<const uint8_t*>(d)), size(d && n > 0 ? n : 0) {}

ByteArrayInputStream::ByteArrayInputStream(const String& name) {
    // Only one leading "+" is removed: "++x" looks up "+x".
    String itemName = name.startsWith("+") ? name.substring(1) : name;
    ArchiveItemFinder finder = itemFinder.load();
    if (!finder) return;
    const uint8_t* d = nullptr;
    int n = 0;
    // The finder's reference is kept in item and released by the destructor, so data stays valid
    // while the stream lives.
    item = finder(itemName, &d, &n);
    if (item) {
        data = d;
        size = d && n > 0 ? n : 0;
    }
}

ByteArrayInputStream::~ByteArrayInputStream() {
    if (item) item->release();
}

int ByteArrayInputStream::read(void* buffer, int offset, int length) {
    // Reads the smaller of what remains and what was asked: size 10, position 8, length 5 copies 2
    // bytes.
    int n = size - position;
    if (length < n) n = length;
    if (n <= 0 || offset < 0) return 0;
    std::memcpy(static_cast<uint8_t*>(buffer) + offset, data + position, size_t(n));
    position += n;
    return n;
}

int ByteArrayInputStream::read() { return position < size ? data[position++] : -1; }

int ByteArrayInputStream::skip(int n) {
    if (n <= 0) return 0;
    // Stops at the end: size 10, position 8, n 5 moves to 10 and returns 2.
    int target = n > size - position ? size : position + n;
    int moved = target - position;
    position = target;
    return moved;
}
