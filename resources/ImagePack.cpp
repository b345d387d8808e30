/*
 * Reads and writes the image pack format described in ImagePack.h. read walks the entries in order
 * through a Stream. Before allocating, it checks each declared data length against a running byte
 * count, then hands each complete, key-decoded entry to the callback. write builds the whole pack
 * in memory, patches the total size into bytes 4 to 7 once it is known, and writes it in one call.
 * The reader and the writer share kKey and kMaxTotalSize.
 */
#include "resources/ImagePack.h"

namespace imagepack {

namespace {

// Big-endian integer assembled from four single-byte reads; false at the end of input.
bool readBE32(Stream& in, uint32_t& v) {
    // Each byte shifts in from the right, so the bytes 00 00 01 02 give 0x102 (258).
    v = 0;
    for (int i = 0; i < 4; ++i) {
        int b = in.readByte();
        if (b < 0) return false;
        v = v << 8 | uint32_t(b & 0xFF);
    }
    return true;
}

void putBE32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Reads exactly n bytes with repeated block reads; false when a read delivers nothing first.
bool readAll(Stream& in, uint8_t* buf, int n, int& got) {
    got = 0;
    while (got < n) {
        int r = in.readBlock(buf + got, n - got);
        // A count of zero or less means the stream ended or failed; got then holds the bytes that
        // did arrive.
        if (r <= 0) return false;
        got += r;
    }
    return true;
}

}  // namespace

int read(Stream& in, const std::function<void(const std::string&, std::vector<uint8_t>&)>& found) {
    uint32_t countField, totalField;
    if (!readBE32(in, countField) || !readBE32(in, totalField)) return 0;
    // Both fields are taken as signed: a count field of FFFFFFFF becomes -1 and is refused below,
    // and totalSize is widened so the later subtraction cannot overflow.
    int32_t imageCount = int32_t(countField);
    int64_t totalSize = int32_t(totalField);
    // A header that cannot hold its entries delivers nothing: an imageCount of 3 needs a totalSize
    // of at least 12.
    if (imageCount <= 0 || totalSize > kMaxTotalSize || totalSize < 4 * int64_t(imageCount)) return 0;
    int delivered = 0;
    // The 8 header bytes already read.
    int64_t count = 8;
    for (int32_t i = 0; i < imageCount; ++i) {
        uint32_t lengthField;
        if (!readBE32(in, lengthField)) break;
        int32_t dataLength = int32_t(lengthField);
        int nameLength = in.readByte();
        if (nameLength < 0) break;
        // nameLength comes from one byte, so at most 255 bytes land here.
        uint8_t name[256];
        int got = 0;
        if (!readAll(in, name, nameLength, got)) break;
        // The final byte is the name's NUL.
        std::string text(reinterpret_cast<const char*>(name), nameLength > 0 ? size_t(nameLength - 1) : 0);
        // The name without its NUL plus 5 (the four length bytes and the length byte): a name of 9
        // bytes with its NUL adds 8 + 5 = 13.
        count += int64_t(text.size()) + 5;
        // With totalSize 1000 and count 100, an entry declaring 901 bytes stops the whole pack
        // rather than being skipped.
        if (totalSize - count < dataLength) break;
        // An empty or negative length reads no data, and the entry is not delivered.
        if (dataLength <= 0) continue;
        // dataLength <= totalSize <= 10,000,000 here, so the allocation is bounded.
        std::vector<uint8_t> data(static_cast<size_t>(dataLength));
        bool whole = readAll(in, data.data(), dataLength, got);
        // Bytes from a partial read still count, though the pack stops right after.
        count += got;
        if (!whole) break;
        for (uint8_t& b : data) b ^= kKey;
        found(text, data);
        ++delivered;
    }
    return delivered;
}

bool write(FILE* out, const std::vector<archive::Item>& items, std::string& error) {
    if (items.empty()) {
        error = "an image pack needs at least one image";
        return false;
    }
    std::vector<uint8_t> bytes;
    putBE32(bytes, uint32_t(items.size()));
    putBE32(bytes, 0);  // total size, filled in below
    for (const archive::Item& it : items) {
        // 254 leaves room for the NUL within the one-byte nameLength field (254 + 1 = 255).
        if (it.name.size() > 254) {
            error = "the image name \"" + it.name.substr(0, 40) + "...\" is longer than 254 bytes";
            return false;
        }
        // Checked before appending, so the finished pack never passes the size the reader accepts.
        if (bytes.size() + 5 + it.name.size() + it.data.size() > size_t(kMaxTotalSize)) {
            error = "the image pack would be larger than 10,000,000 bytes";
            return false;
        }
        putBE32(bytes, uint32_t(it.data.size()));
        bytes.push_back(uint8_t(it.name.size() + 1));
        bytes.insert(bytes.end(), it.name.begin(), it.name.end());
        bytes.push_back(0);
        for (uint8_t b : it.data) bytes.push_back(b ^ kKey);
    }
    uint32_t total = uint32_t(bytes.size());
    // Writes the total big-endian over the placeholder: a total of 0x0102 gives 00 00 01 02.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(total >> (24 - 8 * i));
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
        error = "writing the image pack failed";
        return false;
    }
    return true;
}

}  // namespace imagepack
