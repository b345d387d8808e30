#pragma once
// Scenery for the large pictures: skies, hills, water, suns, clouds, castles, trees, mosaic
// rosettes and tile borders, layered into a picture.
#include <vector>  // palettes

#include "tools/contentgen/Paint.h"  // Image, RGBA

namespace cg::scene {

void sky(Image& img, const RGBA& top, const RGBA& horizon, float horizonY);
void sun(Image& img, float cx, float cy, float r, const RGBA& colour);
void clouds(Image& img, float y0, float y1, const RGBA& colour, float density, uint32_t seed);
// A ridge whose top line wanders around baseY by amp, filled down to the bottom.
void hills(Image& img, float baseY, float amp, float wavelength, const RGBA& top, const RGBA& bottom, uint32_t seed);
void water(Image& img, float y0, float y1, const RGBA& top, const RGBA& bottom, uint32_t seed);
void castle(Image& img, float x, float baseY, float scale, const RGBA& colour);
void tree(Image& img, float x, float baseY, float scale, const RGBA& crown, const RGBA& trunk, uint32_t seed);
// Concentric rings of glazed tiles around (cx, cy).
void rosette(Image& img, float cx, float cy, float radius, const std::vector<RGBA>& palette, uint32_t seed);
// A band of small square glazed tiles along the edges of the rectangle.
void tileBorder(Image& img, int x, int y, int w, int h, int tile, const std::vector<RGBA>& palette, uint32_t seed);
// Darkens the picture towards its edges.
void vignette(Image& img, float strength);

}  // namespace cg::scene
