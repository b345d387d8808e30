#pragma once
// The items the game's code asks the archive for by name join the start-up check's list of
// needs (resources/ArchiveCheck.h).  The program links the game library whole, which registers
// them; a program or test that links it otherwise calls this (more calls change nothing).
void registerGameArchiveNeeds();
