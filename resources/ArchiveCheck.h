#pragma once
// The start-up check of the game archive: before any window shows, the program makes sure the
// archive holds, whole, what the game needs, so that a damaged file ends in a message naming it
// instead of a black or half-drawn window.
//
// Every item is checked against the archive's checksum item (archive::checkItems), so any
// damaged byte is refused with the item's name.  What is needed is read from the section texts
// themselves (DataLoader::listNeeds): the text named at start-up, every text its containers
// name, and every image and clip any of them names; and from the code: every provider
// registered with registerCodeNeeds adds the items it asks for by name.
#include <vector>  // needs

#include "core/String.h"           // names, the reason
#include "resources/DataLoader.h"  // needs

// Adds to `out` the archive items ("+name") some code asks for by name, given the names of the
// sprites the section texts make (code reached only through a screen needs its items only when
// that screen is made).  Registered once per process, usually by a static initialiser of the
// library holding that code.
using CodeNeeds = void (*)(const std::vector<String>& sprites, std::vector<DataLoader::Need>& out);
void registerCodeNeeds(CodeNeeds provider);

// True when the archive findItem consults is whole (archive::checkLayout), every item matches
// the archive's checksums (archive::checkItems), and every archive item that the section text
// dataName and the registered code need is there, not empty, and whole: a section text ends
// with its NUL byte, a picture decodes and ends as its format says a file ends.  False with a
// one-line reason otherwise, naming the first item found damaged.
bool checkArchiveNeeds(const String& dataName, String& reason);
