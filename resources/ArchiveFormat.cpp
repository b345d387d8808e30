#include "resources/ArchiveFormat.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace archive {

namespace {

bool readU32(ByteSource& src, uint32_t& v) {
    uint8_t b[4];
    if (!src.readExact(b, 4)) return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 24));
}

}  // namespace

bool MemorySource::readExact(void* buf, size_t n) {
    if (n > length - pos) return false;
    if (n) std::memcpy(buf, bytes + pos, n);
    pos += n;
    return true;
}

bool readDirectory(ByteSource& src, uint64_t fileSize, Directory& out, std::string& error) {
    out = Directory();
    uint32_t reserved = 0, blobSize = 0, itemCount = 0;
    if (fileSize < 12 || !readU32(src, reserved) || !readU32(src, blobSize)) {
        error = "the file is too short for an archive header";
        return false;
    }
    // Check each size against what is left of the file before allocating anything.
    uint64_t left = fileSize - 8;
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
    if (uint64_t(itemCount) * kMinEntrySize > left) {
        error = "the item count " + std::to_string(itemCount) + " is larger than the file can hold";
        return false;
    }
    out.entries.reserve(itemCount);
    uint64_t position = 12 + uint64_t(blobSize);
    for (uint32_t i = 0; i < itemCount; ++i) {
        uint8_t nameLength = 0;
        char name[256];
        Entry e;
        if (!src.readExact(&nameLength, 1) || !src.readExact(name, nameLength) || !readU32(src, e.offset) ||
            !readU32(src, e.size)) {
            error = "the directory is cut short at entry " + std::to_string(i);
            return false;
        }
        position += kMinEntrySize + nameLength;
        if (uint64_t(e.offset) + e.size > fileSize) {
            ++out.dropped;
            continue;
        }
        e.name.assign(name, nameLength);
        out.entries.push_back(std::move(e));
    }
    out.directoryEnd = position;
    return true;
}

bool checkLayout(const Directory& dir, std::string& error) {
    if (dir.dropped > 0) {
        error = std::to_string(dir.dropped) + (dir.dropped == 1 ? " item lies" : " items lie") +
                " past the end of the file (it is cut short, or its directory is damaged)";
        return false;
    }
    std::vector<const Entry*> byOffset;
    for (const Entry& e : dir.entries) {
        if (e.size == 0) continue;
        if (e.offset < dir.directoryEnd) {
            error = "the item \"" + e.name + "\" lies inside the directory (the directory is damaged)";
            return false;
        }
        byOffset.push_back(&e);
    }
    std::sort(byOffset.begin(), byOffset.end(), [](const Entry* a, const Entry* b) {
        return a->offset != b->offset ? a->offset < b->offset : a->size < b->size;
    });
    for (size_t i = 1; i < byOffset.size(); ++i) {
        const Entry& a = *byOffset[i - 1];
        const Entry& b = *byOffset[i];
        if (a.offset == b.offset && a.size == b.size) continue;
        if (uint64_t(a.offset) + a.size > b.offset) {
            error = "the items \"" + a.name + "\" and \"" + b.name + "\" overlap (the directory is damaged)";
            return false;
        }
    }
    return true;
}

bool writeArchive(FILE* out, const std::vector<Item>& items, std::string& error, const std::vector<uint8_t>& blob) {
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
        dirSize += kMinEntrySize + it.name.size();
    }
    std::vector<uint8_t> head;
    putU32(head, 0);
    putU32(head, uint32_t(blob.size()));
    head.insert(head.end(), blob.begin(), blob.end());
    putU32(head, uint32_t(items.size()));
    uint64_t offset = head.size() + dirSize;
    for (const Item& it : items) {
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
