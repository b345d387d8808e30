#pragma once
// A whole file read in blocks, for tests that read the program or the archive: read a byte at a
// time through stream iterators, the unoptimised sanitizer builds spent half a minute on a
// 30 MB program.  A file that cannot be opened gives no bytes.
#include <cstdio>  // fopen, fread
#include <string>  // paths

template <class Bytes>
Bytes readWholeFile(const std::string& path) {
    Bytes out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char block[1 << 16];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) out.insert(out.end(), block, block + n);
        std::fclose(f);
    }
    return out;
}
