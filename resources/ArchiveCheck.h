#pragma once
// The start-up check of the game archive: before any window shows, the program makes sure the
// archive holds, whole, what the game needs, so that a damaged file ends in a message naming it
// instead of a black or half-drawn window.
//
// What is needed is read from the section texts themselves (DataLoader::listNeeds): the text
// named at start-up, every text its containers name, and every image and clip any of them
// names.  Items the code asks for by name are covered by the layout check only.
#include "core/String.h"  // names, the reason

// True when the archive findItem consults is whole (archive::checkLayout) and every archive
// item that the section text dataName needs is there, not empty, and whole: a section text ends
// with its NUL byte, a picture decodes and ends as its format says a file ends.  False with a
// one-line reason otherwise.
bool checkArchiveNeeds(const String& dataName, String& reason);
