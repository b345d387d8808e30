#pragma once
// Lets the section-text loader make the engine's images.  Call once at start-up, before any
// loader runs.

void registerImageLoaderHooks();
