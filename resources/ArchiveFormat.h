#pragma once
// The resource archive file layout, read and written as checked bytes.  Shared by the archive
// chain (resources/ResourceFile.h), the packer tool and the fuzz tests; knows no engine types.
//
// All integers are 32-bit unsigned little-endian; offsets count from the start of the file.
//   0  reserved (ignored)    4  blobSize    8  blob (blobSize bytes, kept, never interpreted)
//   8 + blobSize  itemCount, then itemCount directory entries back to back:
//       nameLength (1 byte, 0..255), name (no terminator), offset, size
// Item bytes are raw and may lie anywhere in the file, in any order.
//
// The reader trusts nothing: a header, blob or directory that runs past the end of the file, or
// an item count larger than the rest of the file can hold, refuses the whole archive; an entry
// whose bytes lie outside the file is dropped (its look-up then finds nothing).
#include <cstdint>     // uint32_t
#include <cstdio>      // FILE
#include <functional>  // reading items for the checksum check
#include <map>         // checksums by name
#include <string>      // names, messages
#include <vector>      // blob, entries

namespace archive {

// Smallest directory entry: name length byte, empty name, offset and size.
const uint32_t kMinEntrySize = 9;
// The largest item the engine hands out (an item reports its size as an int); a larger entry is
// left out of the archive's table.
const uint32_t kMaxItemSize = 0x7fffffff;

struct Entry {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// A sequential source of bytes.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads exactly n bytes into buf; false when fewer were available.
    virtual bool readExact(void* buf, size_t n) = 0;
};

// A source over memory the caller keeps alive.
class MemorySource : public ByteSource {
public:
    MemorySource(const void* data, size_t size) : bytes(static_cast<const uint8_t*>(data)), length(size) {}
    bool readExact(void* buf, size_t n) override;
private:
    const uint8_t* bytes;
    size_t length;
    size_t pos = 0;
};

struct Directory {
    std::vector<uint8_t> blob;
    std::vector<Entry> entries;   // in directory order
    int dropped = 0;              // entries whose bytes lay outside the file
    std::string firstDropped;     // the name of the first of them
    uint64_t directoryEnd = 0;    // the offset just past the directory
};

// Reads the header and directory of an archive of `fileSize` bytes from the start of `src`.
// False (and a one-line reason in `error`) when the archive is refused.
bool readDirectory(ByteSource& src, uint64_t fileSize, Directory& out, std::string& error);

// Whether a directory read by readDirectory describes a whole, undamaged archive: no entry was
// dropped (a file cut short, or an offset or size gone wrong), no item lies in the header or
// directory, and no two items share bytes unless they are the very same bytes (one item under
// two names).  False with a one-line reason otherwise.  Readers that take what they can use
// need not call it; a program that needs the whole archive does.
bool checkLayout(const Directory& dir, std::string& error);

// One item to write: its name and bytes.
struct Item {
    std::string name;
    std::vector<uint8_t> data;
};

// The item that holds the checksum of every other item of an archive.  It is an item like any
// other, so an archive with it keeps the layout above and reads anywhere.  Its bytes:
//   "TSUM", the entry count, then per entry: name length (1 byte), name, size, CRC-32 of the
//   item's bytes; last, the CRC-32 of everything before it.  Integers 32-bit little endian.
extern const char* const kChecksumItem;

// CRC-32 (the polynomial of zlib and PNG) of n bytes, continuing from crc.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0);

struct Checksum {
    uint32_t size = 0;
    uint32_t crc = 0;
};
// The bytes of a checksum item for `items` (any item named kChecksumItem left out).
std::vector<uint8_t> encodeChecksums(const std::vector<Item>& items);
// The entries of a checksum item; false with a reason when its bytes are damaged.
bool decodeChecksums(const uint8_t* data, size_t size, std::map<std::string, Checksum>& out, std::string& error);

// One item that does not match the archive's checksums, and why (one line).
struct ItemDamage {
    std::string name;
    std::string reason;
};
// Reads an entry's bytes; false when they cannot be read.
using ItemReader = std::function<bool(const Entry&, std::vector<uint8_t>&)>;
// Checks every entry of `dir` against the archive's checksum item: each entry is listed there
// with its size and CRC, and each listed item is in the directory.  Returns every damaged item:
// first the listed items that are missing (a damaged name shows so), then the others in
// directory order; a missing or damaged checksum item is one damage of its own.  Empty when the
// archive is whole.
std::vector<ItemDamage> checkItems(const Directory& dir, const ItemReader& read);

// Writes an archive holding `items` (the directory first, then the bytes of each item in
// order) and, unless `checksums` is false, a checksum item for them (one the input holds is
// replaced).  False with a reason when a name is longer than 255 bytes, a name repeats, the
// archive would pass 4 GiB, or the file cannot be written.
bool writeArchive(FILE* out, const std::vector<Item>& items, std::string& error,
                  const std::vector<uint8_t>& blob = {}, bool checksums = true);

}  // namespace archive
