#pragma once
// What the program registers before it loads anything: the section-text loader's makers of
// images (gfx Image), clips (AudioClip) and sprites, and its error reporter (a message box).
//
// Registers every maker that is still missing; safe to call more than once.
void installProgramLoaderHooks();
