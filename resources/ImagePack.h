#pragma once
// The image pack: many image files in one file, each data byte combined with `kKey` by
// exclusive-or.  Knows no engine types; the section-text loader reads packs through it.
//
// All integers are 32-bit big-endian.
//   imageCount (> 0), totalSize (<= 10,000,000 and >= 4 * imageCount), then per image:
//   dataLength, nameLength (1 byte, counting a final NUL), name with its NUL, data bytes ^ kKey.
//
// The reader keeps a running count that starts at 8 and grows by (name length without NUL) + 5
// per entry header and by the data bytes read; an entry whose dataLength exceeds totalSize
// minus that count stops the whole pack.  A file that ends early stops the pack too: the
// entries read completely before stay.
#include <cstdint>     // uint8_t
#include <cstdio>      // FILE
#include <functional>  // entry callback
#include <string>      // names
#include <vector>      // bytes

#include "resources/ArchiveFormat.h"  // archive::Item, the writer's input

namespace imagepack {

// The key byte of every pack.  The writer and the reader share this one constant.
const uint8_t kKey = 0xA5;
const int64_t kMaxTotalSize = 10000000;

// The byte source a pack is read from.
class Stream {
public:
    virtual ~Stream() = default;
    virtual int readByte() = 0;                         // 0..255, or -1 at the end
    virtual int readBlock(uint8_t* buf, int length) = 0; // bytes read, 0 at the end
};

// Reads a pack, calling `found` with each complete entry's name and decoded bytes (which the
// callback may take over).  Returns the number of entries delivered.
int read(Stream& in, const std::function<void(const std::string& name, std::vector<uint8_t>& bytes)>& found);

// Writes a pack of `items`; false with a reason when there are none, a name is longer than 254
// bytes, or the pack would pass the size limit, or the file cannot be written.
bool write(FILE* out, const std::vector<archive::Item>& items, std::string& error);

}  // namespace imagepack
