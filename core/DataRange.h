#pragma once
// The range numbers from outside data are kept in where they enter the program.
//
// Section texts, the canvas's text data, land tables, level items and whatever a user may have
// edited in the archive can hold any number. Coordinates, offsets and sizes taken from them are
// clamped to -kCoordinateLimit .. kCoordinateLimit (2^20 = 1,048,576 pixels, far beyond any
// screen or board) before any arithmetic, so that sums of a few of them (a position plus an
// offset plus a size plus a snap window) stay far inside the int range. Plain integers that
// are not coordinates (colours, flags, counts with their own bounds) are only saturated to the
// int range, so that converting them is defined; their readers bound them where they use them.
#include <cmath>    // isnan
#include <cstdint>  // int64_t

constexpr int kCoordinateLimit = 1 << 20;

// `v` clamped to -kCoordinateLimit .. kCoordinateLimit.
constexpr int clampCoordinate(int64_t v) {
    return v < -kCoordinateLimit ? -kCoordinateLimit : v > kCoordinateLimit ? kCoordinateLimit : int(v);
}

// A number read as a double, truncated toward zero and clamped like clampCoordinate; NaN
// gives 0.
inline int clampCoordinate(double v) {
    if (std::isnan(v)) return 0;
    if (v <= -double(kCoordinateLimit)) return -kCoordinateLimit;
    if (v >= double(kCoordinateLimit)) return kCoordinateLimit;
    return int(v);
}

// A number read as a double, truncated toward zero and saturated to the int range; NaN gives 0.
inline int saturateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v <= -2147483648.0) return int(-2147483647 - 1);
    if (v >= 2147483647.0) return 2147483647;
    return int(v);
}
