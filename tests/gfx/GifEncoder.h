#pragma once
// A small GIF writer for tests, benchmarks and fuzz seeds: real LZW compression (with table
// resets), interlacing, local or global colour tables and a graphic control extension.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gifenc {

struct Spec {
    int screenW = 0, screenH = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int transparent = -1;           // written in a graphic control extension when >= 0
    bool localTable = false;        // the palette goes in a local table instead of the global one
    int minCodeSize = 8;
    uint8_t background = 0;
    bool netscape = false;          // add a looping application extension
    std::vector<uint32_t> palette;  // 0xRRGGBB, padded to a power of two
    std::vector<uint32_t> globalPalette;  // with localTable: a global table as well (same size)
    std::vector<uint8_t> indices;   // width * height, rows top to bottom
};

inline void put16(std::vector<uint8_t>& o, int v) {
    o.push_back(uint8_t(v & 255));
    o.push_back(uint8_t((v >> 8) & 255));
}

// LZW codes of the indices, packed into sub-blocks, with the minimum code size byte first.
inline std::vector<uint8_t> lzw(const std::vector<uint8_t>& data, int m) {
    std::vector<uint8_t> bytes;
    uint32_t acc = 0;
    int bits = 0;
    const int clear = 1 << m, end = clear + 1;
    int size = m + 1, next = clear + 2;
    auto emit = [&](int code) {
        acc |= uint32_t(code) << bits;
        bits += size;
        while (bits >= 8) {
            bytes.push_back(uint8_t(acc & 255));
            acc >>= 8;
            bits -= 8;
        }
    };
    std::unordered_map<uint32_t, int> dict;
    emit(clear);
    int w = -1;
    for (uint8_t c : data) {
        if (w < 0) { w = c; continue; }
        const uint32_t key = (uint32_t(w) << 8) | c;
        auto it = dict.find(key);
        if (it != dict.end()) { w = it->second; continue; }
        emit(w);
        const int added = next++;
        dict[key] = added;
        if (added == (1 << size) && size < 12) ++size;
        if (next == 4096) {
            emit(clear);
            dict.clear();
            size = m + 1;
            next = clear + 2;
        }
        w = c;
    }
    if (w >= 0) emit(w);
    emit(end);
    if (bits > 0) bytes.push_back(uint8_t(acc & 255));
    std::vector<uint8_t> out{uint8_t(m)};
    for (size_t i = 0; i < bytes.size(); i += 255) {
        const size_t n = std::min<size_t>(255, bytes.size() - i);
        out.push_back(uint8_t(n));
        out.insert(out.end(), bytes.begin() + long(i), bytes.begin() + long(i + n));
    }
    out.push_back(0);
    return out;
}

inline std::vector<uint8_t> encode(const Spec& s) {
    std::vector<uint8_t> o{'G', 'I', 'F', '8', '9', 'a'};
    int bitsPer = 1;
    while ((1 << bitsPer) < int(s.palette.size()) && bitsPer < 8) ++bitsPer;
    const int entries = 1 << bitsPer;
    auto table = [&](const std::vector<uint32_t>& palette) {
        for (int i = 0; i < entries; ++i) {
            const uint32_t c = i < int(palette.size()) ? palette[size_t(i)] : 0;
            o.push_back(uint8_t(c >> 16));
            o.push_back(uint8_t(c >> 8));
            o.push_back(uint8_t(c));
        }
    };
    put16(o, s.screenW);
    put16(o, s.screenH);
    const bool global = !s.localTable || !s.globalPalette.empty();
    o.push_back(uint8_t(global ? 0x80 | (bitsPer - 1) : 0));
    o.push_back(s.background);
    o.push_back(0);
    if (global) table(s.localTable ? s.globalPalette : s.palette);
    if (s.netscape) {
        const uint8_t app[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
        o.insert(o.end(), app, app + sizeof app);
    }
    if (s.transparent >= 0) {
        const uint8_t gce[] = {0x21, 0xF9, 4, 1, 10, 0, uint8_t(s.transparent), 0};
        o.insert(o.end(), gce, gce + sizeof gce);
    }
    o.push_back(0x2C);
    put16(o, s.left);
    put16(o, s.top);
    put16(o, s.width);
    put16(o, s.height);
    o.push_back(uint8_t((s.localTable ? 0x80 | (bitsPer - 1) : 0) | (s.interlaced ? 0x40 : 0)));
    if (s.localTable) table(s.palette);
    std::vector<uint8_t> rows;
    if (s.interlaced) {
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < s.height; y += step[p])
                rows.insert(rows.end(), s.indices.begin() + long(y) * s.width, s.indices.begin() + long(y + 1) * s.width);
    } else {
        rows = s.indices;
    }
    const std::vector<uint8_t> data = lzw(rows, s.minCodeSize);
    o.insert(o.end(), data.begin(), data.end());
    o.push_back(0x3B);
    return o;
}

}  // namespace gifenc
