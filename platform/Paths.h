#pragma once
// Where the program finds the files that ship with it.
//
// "Beside the program" means, in this order: the folder of the running executable, the current
// folder (only for a program run from its CMake build tree: its folder or one above it holds
// CMakeCache.txt), and the installed data folder.  Paths use '/'.
#include <string>  // paths

namespace platform {

// Folder of the running executable, without a trailing '/'; "" when it cannot be told.
std::string executableDir();
// The current working folder, without a trailing '/'; "" when it cannot be told.
std::string currentDir();
// The installed data folder: the share/tesselar folder of the tree the program was installed in
// (found from the program's own folder) when there is one, else the folder built in (for
// example /usr/local/share/tesselar); "" when none was built in.
std::string dataDir();
// The folders searched for a file beside the program, in search order, without duplicates.
std::string searchDirs(int index);  // "" past the last
// The full path of the first regular file `name` in the search folders, or "" when none holds
// it.  A name containing '/' is taken as it stands (tested for existence only).
std::string findBesideProgram(const std::string& name);
// dir + '/' + name, the '/' added only when dir is not empty and does not end with one.
std::string joinPath(const std::string& dir, const std::string& name);

}  // namespace platform
