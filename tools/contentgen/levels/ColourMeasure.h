#pragma once
// Measures of how far apart two colours look: the CIEDE2000 colour difference (sRGB, D65) and
// the relative luminance and contrast ratio of the web accessibility guidelines (WCAG 2).
namespace contentgen::levels {

// sRGB channels 0..255.
struct Rgb8 {
    int r = 0, g = 0, b = 0;
};

// The CIEDE2000 difference of two sRGB colours (kL = kC = kH = 1). About 1 is the smallest
// difference seen side by side; 20 and more is a different colour at a glance.
double ciede2000(const Rgb8& a, const Rgb8& b);
// The same for two CIELAB colours.
double ciede2000Lab(double l1, double a1, double b1, double l2, double a2, double b2);

// Relative luminance 0 (black) .. 1 (white) of an sRGB colour.
double relativeLuminance(const Rgb8& c);
double relativeLuminance(double r, double g, double b);  // channels 0..1

// (lighter + 0.05) / (darker + 0.05) of two relative luminances: 1 .. 21.
double contrastRatio(double luminanceA, double luminanceB);

}  // namespace contentgen::levels
