// levelcheck: checks every level of the game's archive (see LevelCheck.h).
//
//   levelcheck ARCHIVE           check the levels of an archive file (e.g. build/tesselarui.bin)
//   levelcheck --generate        check the level content generated in memory
//
// Exit status: 0 every level passes, 1 a level or shared item fails, 2 the input cannot be read.
#include <cstdio>    // printf
#include <cstring>   // strcmp
#include <string>    // paths

#include "tools/contentgen/levels/LevelContent.h"  // generated items
#include "levelmaker/LevelCheck.h"           // the check

int main(int argc, char** argv) {
    levelcheck::MemoryItems items;
    std::string source;
    if (argc == 2 && std::strcmp(argv[1], "--generate") == 0) {
        for (auto& item : contentgen::levels::generateAll()) items.add(item.name, std::move(item.bytes));
        source = "generated content";
    } else if (argc == 2 && argv[1][0] != '-') {
        std::string error;
        if (!levelcheck::loadArchive(argv[1], items, error)) {
            std::fprintf(stderr, "levelcheck: %s\n", error.c_str());
            return 2;
        }
        source = argv[1];
    } else {
        std::fprintf(stderr, "usage: %s ARCHIVE | --generate\n", argv[0]);
        return 2;
    }
    std::printf("levelcheck: %s, %zu items\n", source.c_str(), items.size());
    levelcheck::Report report = levelcheck::check(items);
    levelcheck::printReport(report, stdout);
    return report.ok() ? 0 : 1;
}
