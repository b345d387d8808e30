/*
 * Implements the archive layout: the reader, the layout check, the writer and the checksum item.
 * readDirectory parses the header and directory from a ByteSource and bounds every size against
 * the bytes left before allocating. checkLayout then judges the resulting Directory, and
 * checkItems compares each entry's bytes, fetched through a reader the caller supplies, with the
 * entries decoded from the checksum item. writeArchive builds that item with encodeChecksums, so
 * what decodeChecksums reads is exactly what the writer wrote. crc32 uses tables built once, on
 * first use.
 */
#include "resources/ArchiveFormat.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace archive {

namespace {

bool readU32(ByteSource& src, uint32_t& v) {
    uint8_t b[4];
    if (!src.readExact(b, 4)) return false;
    // Little-endian: the first byte is the lowest, so the bytes 01 00 00 00 read as 1.
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

// The mirror of readU32: the lowest byte is written first.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 24));
}

// The CRC-32 table, made once.
struct CrcTable {
    // t[0] is the usual byte-at-a-time table; t[k] gives the effect of a byte followed by k zero
    // bytes, which lets crc32 fold eight bytes in one step.
    uint32_t t[8][256];
    CrcTable() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};

const CrcTable& crcTable() {
    // A function-local static, so the tables are built once, on first use, and that first build is
    // thread-safe in C++11.
    static const CrcTable table;
    return table;
}

uint32_t getU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

const char* const kChecksumItem = "ItemChecksums";

uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc) {
    const CrcTable& tb = crcTable();
    // The value is inverted on entry and on exit, so a running CRC can be passed back in: crc32(b,
    // m, crc32(a, n)) equals the CRC of a followed by b.
    uint32_t c = ~crc;
    // Eight bytes a step (slicing by eight), then the rest one by one.
    while (n >= 8) {
        // lo folds the current CRC into the first four bytes. The first byte has seven bytes after
        // it in the step and so uses t[7]; the last byte uses t[0].
        const uint32_t lo = c ^ getU32(p), hi = getU32(p + 4);
        c = tb.t[7][lo & 0xFF] ^ tb.t[6][(lo >> 8) & 0xFF] ^ tb.t[5][(lo >> 16) & 0xFF] ^ tb.t[4][lo >> 24] ^
            tb.t[3][hi & 0xFF] ^ tb.t[2][(hi >> 8) & 0xFF] ^ tb.t[1][(hi >> 16) & 0xFF] ^ tb.t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--) c = tb.t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

std::vector<uint8_t> encodeChecksums(const std::vector<Item>& items) {
    // The layout that decodeChecksums expects: the tag, the count, the entries, then a CRC over
    // everything before it.
    std::vector<uint8_t> out = {'T', 'S', 'U', 'M'};
    uint32_t count = 0;
    // The count leaves out the checksum item itself, matching the loop below, which skips it.
    for (const Item& it : items) count += it.name != kChecksumItem;
    putU32(out, count);
    for (const Item& it : items) {
        if (it.name == kChecksumItem) continue;
        out.push_back(uint8_t(it.name.size()));
        out.insert(out.end(), it.name.begin(), it.name.begin() + std::min<size_t>(it.name.size(), 255));
        putU32(out, uint32_t(it.data.size()));
        putU32(out, crc32(it.data.data(), it.data.size()));
    }
    // This trailing CRC covers the tag, the count and every entry, so any changed byte makes
    // decodeChecksums refuse the whole item.
    putU32(out, crc32(out.data(), out.size()));
    return out;
}

bool decodeChecksums(const uint8_t* p, size_t n, std::map<std::string, Checksum>& out, std::string& error) {
    out.clear();
    // At least 12 bytes are required: the 4-byte tag, the count and the trailing CRC. The item's
    // own CRC is checked before any entry is read.
    if (n < 12 || std::memcmp(p, "TSUM", 4) != 0 || getU32(p + n - 4) != crc32(p, n - 4)) {
        error = "its bytes do not match their own checksum";
        return false;
    }
    const uint32_t count = getU32(p + 4);
    size_t at = 8;
    for (uint32_t i = 0; i < count; ++i) {
        // Each entry needs its length byte, its name and 8 bytes of size and CRC, all before the
        // trailing CRC at n - 4; for example, a 3-byte name needs 12 bytes from at.
        if (at + 1 > n - 4 || at + 1 + p[at] + 8 > n - 4) {
            error = "it ends inside entry " + std::to_string(i);
            return false;
        }
        const size_t len = p[at];
        std::string name(reinterpret_cast<const char*>(p + at + 1), len);
        // A repeated name keeps the values of its last entry.
        out[name] = Checksum{getU32(p + at + 1 + len), getU32(p + at + 5 + len)};
        at += 9 + len;
    }
    // Bytes left between the last entry and the trailing CRC mean the count and the entries
    // disagree.
    if (at != n - 4) {
        error = "it holds more than its entries";
        return false;
    }
    return true;
}

std::vector<ItemDamage> checkItems(const Directory& dir, const ItemReader& read) {
    std::vector<ItemDamage> damaged;
    const Entry* sums = nullptr;
    for (const Entry& e : dir.entries)
        if (e.name == kChecksumItem) sums = &e;  // a later duplicate wins, as in the engine's table
    std::map<std::string, Checksum> listed;
    std::vector<uint8_t> bytes;
    std::string why;
    // Without the checksum item nothing else can be judged, so it is the only damage returned.
    if (!sums) return {{kChecksumItem, "the item \"" + std::string(kChecksumItem) + "\" is missing"}};
    if (!read(*sums, bytes) || !decodeChecksums(bytes.data(), bytes.size(), listed, why))
        return {{kChecksumItem, "the item \"" + std::string(kChecksumItem) + "\" is damaged (" + why + ")"}};
    // The listed items the directory lacks come first: a damaged name shows as its item
    // missing (and the damaged name, unknown, after it).
    std::set<std::string> present;
    for (const Entry& e : dir.entries) present.insert(e.name);
    // listed is a std::map, so the missing items are reported in name order.
    for (const auto& [name, sum] : listed)
        if (!present.count(name)) damaged.push_back({name, "the item \"" + name + "\" is missing"});
    for (const Entry& e : dir.entries) {
        // Skips every entry carrying the checksum item's name: the one chosen above and any
        // duplicate of it.
        if (&e == sums || e.name == kChecksumItem) continue;
        auto it = listed.find(e.name);
        const std::string quoted = "the item \"" + e.name + "\"";
        if (it == listed.end()) {
            damaged.push_back({e.name, quoted + " is not one of the archive's items (its name is damaged)"});
        } else if (it->second.size != e.size) {
            damaged.push_back({e.name, quoted + " has the wrong size (" + std::to_string(e.size) + " bytes instead of " +
                                           std::to_string(it->second.size) + ")"});
        } else if (!read(e, bytes) || crc32(bytes.data(), bytes.size()) != it->second.crc) {
            damaged.push_back({e.name, quoted + " is damaged (its checksum does not match)"});
        }
    }
    return damaged;
}

bool MemorySource::readExact(void* buf, size_t n) {
    // pos never passes length, so length - pos cannot wrap; a refused read leaves pos unchanged.
    if (n > length - pos) return false;
    if (n) std::memcpy(buf, bytes + pos, n);
    pos += n;
    return true;
}

bool readDirectory(ByteSource& src, uint64_t fileSize, Directory& out, std::string& error) {
    out = Directory();
    uint32_t reserved = 0, blobSize = 0, itemCount = 0;
    // Twelve bytes at least: the reserved word, blobSize and itemCount.
    if (fileSize < 12 || !readU32(src, reserved) || !readU32(src, blobSize)) {
        error = "the file is too short for an archive header";
        return false;
    }
    // Check each size against what is left of the file before allocating anything.
    uint64_t left = fileSize - 8;
    // The extra 4 bytes keep room for itemCount after the blob; the sum is 64-bit, so a blobSize
    // near 4 GiB cannot wrap past the check.
    if (uint64_t(blobSize) + 4 > left) {
        error = "the header block size " + std::to_string(blobSize) + " runs past the end of the file";
        return false;
    }
    out.blob.resize(blobSize);
    if (!src.readExact(out.blob.data(), blobSize) || !readU32(src, itemCount)) {
        error = "the file ends inside the header";
        return false;
    }
    left -= uint64_t(blobSize) + 4;
    // Every entry takes at least kMinEntrySize bytes, so 1000 items need at least 9000 bytes left;
    // a larger count is refused before reserve allocates. The 64-bit product cannot overflow.
    if (uint64_t(itemCount) * kMinEntrySize > left) {
        error = "the item count " + std::to_string(itemCount) + " is larger than the file can hold";
        return false;
    }
    out.entries.reserve(itemCount);
    uint64_t position = 12 + uint64_t(blobSize);
    for (uint32_t i = 0; i < itemCount; ++i) {
        uint8_t nameLength = 0;
        // 256 bytes hold any name, since the length is a single byte.
        char name[256];
        Entry e;
        if (!src.readExact(&nameLength, 1) || !src.readExact(name, nameLength) || !readU32(src, e.offset) ||
            !readU32(src, e.size)) {
            error = "the directory is cut short at entry " + std::to_string(i);
            return false;
        }
        // position tracks where the directory ends, for checkLayout.
        position += kMinEntrySize + nameLength;
        // The sum is 64-bit, so an offset near 4 GiB plus a size cannot wrap past the check; such
        // an entry is only counted, and named if it is the first.
        if (uint64_t(e.offset) + e.size > fileSize) {
            if (out.dropped++ == 0) out.firstDropped.assign(name, nameLength);
            continue;
        }
        e.name.assign(name, nameLength);
        out.entries.push_back(std::move(e));
    }
    out.directoryEnd = position;
    return true;
}

bool checkLayout(const Directory& dir, std::string& error) {
    // Dropped entries are reported before anything else, since they mean the file was cut short or
    // its directory is damaged.
    if (dir.dropped > 0) {
        error = "the item \"" + dir.firstDropped + "\"" +
                (dir.dropped == 1 ? std::string(" lies") : " and " + std::to_string(dir.dropped - 1) + " more lie") +
                " past the end of the file (it is cut short, or its directory is damaged)";
        return false;
    }
    std::vector<const Entry*> byOffset;
    for (const Entry& e : dir.entries) {
        // Empty items occupy no bytes, so their offsets are neither judged nor compared.
        if (e.size == 0) continue;
        if (e.offset < dir.directoryEnd) {
            error = "the item \"" + e.name + "\" lies inside the directory (the directory is damaged)";
            return false;
        }
        byOffset.push_back(&e);
    }
    // Sorted by offset, then by size, so each item is compared with the next item starting at or
    // after it.
    std::sort(byOffset.begin(), byOffset.end(), [](const Entry* a, const Entry* b) {
        return a->offset != b->offset ? a->offset < b->offset : a->size < b->size;
    });
    for (size_t i = 1; i < byOffset.size(); ++i) {
        const Entry& a = *byOffset[i - 1];
        const Entry& b = *byOffset[i];
        // The same offset and size is one item under two names, which the layout allows.
        if (a.offset == b.offset && a.size == b.size) continue;
        // For example, an item at 100 with 50 bytes overlaps one at 120, since 150 > 120.
        if (uint64_t(a.offset) + a.size > b.offset) {
            error = "the items \"" + a.name + "\" and \"" + b.name + "\" overlap (the directory is damaged)";
            return false;
        }
    }
    return true;
}

bool writeArchive(FILE* out, const std::vector<Item>& itemsIn, std::string& error, const std::vector<uint8_t>& blob,
                  bool checksums) {
    std::vector<Item> withSums;
    // Any checksum item in the input is dropped; a new one, computed over the rest, is appended
    // last.
    if (checksums) {
        for (const Item& it : itemsIn)
            if (it.name != kChecksumItem) withSums.push_back(it);
        withSums.push_back(Item{kChecksumItem, encodeChecksums(withSums)});
    }
    const std::vector<Item>& items = checksums ? withSums : itemsIn;
    std::set<std::string> names;
    uint64_t dirSize = 0;
    for (const Item& it : items) {
        if (it.name.size() > 255) {
            error = "the item name \"" + it.name.substr(0, 40) + "...\" is longer than 255 bytes";
            return false;
        }
        if (!names.insert(it.name).second) {
            error = "the item name \"" + it.name + "\" appears twice";
            return false;
        }
        // Each entry takes 9 bytes plus its name, which gives the directory's size before any
        // offset is assigned.
        dirSize += kMinEntrySize + it.name.size();
    }
    std::vector<uint8_t> head;
    putU32(head, 0);
    putU32(head, uint32_t(blob.size()));
    head.insert(head.end(), blob.begin(), blob.end());
    putU32(head, uint32_t(items.size()));
    // Item bytes start right after the directory and follow one another in item order.
    uint64_t offset = head.size() + dirSize;
    for (const Item& it : items) {
        // Each item's end must fit a 32-bit offset field.
        if (offset + it.data.size() > 0xFFFFFFFFull) {
            error = "the archive would be larger than 4 GiB";
            return false;
        }
        head.push_back(uint8_t(it.name.size()));
        head.insert(head.end(), it.name.begin(), it.name.end());
        putU32(head, uint32_t(offset));
        putU32(head, uint32_t(it.data.size()));
        offset += it.data.size();
    }
    bool ok = std::fwrite(head.data(), 1, head.size(), out) == head.size();
    for (const Item& it : items)
        ok = ok && (it.data.empty() || std::fwrite(it.data.data(), 1, it.data.size(), out) == it.data.size());
    if (!ok) error = "writing the archive failed";
    return ok;
}

}  // namespace archive
