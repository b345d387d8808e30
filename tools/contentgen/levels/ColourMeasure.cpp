/*
 * Measures colour difference and contrast for 8-bit sRGB colours. ciede2000 decodes each channel
 * to linear light and converts through XYZ, relative to the D65 white, into CIELAB. It then hands
 * both Lab triples to ciede2000Lab for the CIEDE2000 difference. relativeLuminance and
 * contrastRatio follow the WCAG definitions and use the same sRGB decoding.
 */
#include "tools/contentgen/levels/ColourMeasure.h"

#include <algorithm>  // max, min
#include <cmath>      // pow, sqrt, atan2, cos, sin, exp

namespace contentgen::levels {

namespace {

constexpr double kPi = 3.14159265358979323846;

double linear(double channel) {
    // sRGB decoding. For example, 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

struct Lab {
    double L, a, b;
};

Lab toLab(const Rgb8& c) {
    const double r = linear(c.r / 255.0), g = linear(c.g / 255.0), bl = linear(c.b / 255.0);
    // sRGB to XYZ (D65), relative to the white point.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * bl) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * bl;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * bl) / 1.08883;
    // Cube root above (6/29)³ ≈ 0.008856, and below that a linear segment that meets it, so very
    // dark colours avoid the steep cube root near zero.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    const double fx = f(x), fy = f(y), fz = f(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double degrees(double radians) { return radians * 180.0 / kPi; }
double radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

double ciede2000(const Rgb8& first, const Rgb8& second) {
    const Lab p = toLab(first), q = toLab(second);
    return ciede2000Lab(p.L, p.a, p.b, q.L, q.a, q.b);
}

double ciede2000Lab(double l1, double aa1, double b1, double l2, double aa2, double b2) {
    const Lab p{l1, aa1, b1}, q{l2, aa2, b2};
    const double c1 = std::sqrt(p.a * p.a + p.b * p.b), c2 = std::sqrt(q.a * q.a + q.b * q.b);
    const double cMean = (c1 + c2) / 2;
    const double c7 = std::pow(cMean, 7);
    // g stretches the a axis for low-chroma colours. With a mean chroma of 0 it is 0.5, and it
    // falls towards 0 as the mean chroma grows past 25.
    const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double cp1 = std::sqrt(a1 * a1 + p.b * p.b), cp2 = std::sqrt(a2 * a2 + q.b * q.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const double dL = q.L - p.L, dC = cp2 - cp1;
    double dh = 0;
    // The hue difference is wrapped into -180..180 and stays 0 when either colour has no chroma.
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        else if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));
    const double lMean = (p.L + q.L) / 2, cpMean = (cp1 + cp2) / 2;
    double hMean = h1 + h2;
    // If either chroma is zero, the mean hue is simply the sum of the two hues.
    if (cp1 * cp2 != 0) {
        if (std::fabs(h1 - h2) <= 180) hMean = (h1 + h2) / 2;
        else hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) + 0.24 * std::cos(radians(2 * hMean)) +
                     0.32 * std::cos(radians(3 * hMean + 6)) - 0.20 * std::cos(radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-((hMean - 275) / 25) * ((hMean - 275) / 25));
    const double cp7 = std::pow(cpMean, 7);
    const double rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * (lMean - 50) * (lMean - 50) / std::sqrt(20 + (lMean - 50) * (lMean - 50));
    const double sc = 1 + 0.045 * cpMean, sh = 1 + 0.015 * cpMean * t;
    const double rt = -std::sin(radians(2 * dTheta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    // Example: two greys with L 50 and 60. Every chroma and hue term is 0 and lMean is 55, so sl =
    // 1 + 0.375 / √45 ≈ 1.056 and the result is 10 / 1.056 ≈ 9.47.
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double relativeLuminance(double r, double g, double b) {
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double relativeLuminance(const Rgb8& c) { return relativeLuminance(c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// The inputs are luminances in either order. White against black gives (1 + 0.05) / (0 + 0.05) =
// 21.
double contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

}  // namespace contentgen::levels
