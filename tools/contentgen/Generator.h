#pragma once
// The whole archive "tesselarui.bin": every item the game reads, generated from code.
#include <string>  // names
#include <vector>  // items

#include "resources/ArchiveFormat.h"  // archive::Item

namespace cg {

struct GenerateReport {
    bool audio = false;   // the sound and music items were included
    bool levels = false;  // the level and land items were included
};

// Every item, in a fixed order.  Throws std::runtime_error when something cannot be made.
std::vector<archive::Item> generateArchive(GenerateReport* report = nullptr);

// A PNG laying out every picture of `items` (decoded as the game decodes them) with its name.
std::vector<uint8_t> contactSheet(const std::vector<archive::Item>& items);

}  // namespace cg
