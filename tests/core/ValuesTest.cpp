/*
 * Checks the value types: Rectangle's union, intersection, half-open contains and packed hash;
 * Color's ARGB packing and predefined colors; Region's rule that a fresh or cleared region covers
 * everything, while one with rectangles covers only those; and Random's seeded sequence, batches
 * of 256, nextInt masking and the per-call random().
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "core/Color.h"
#include "core/Random.h"
#include "core/Rectangle.h"
#include "core/Region.h"

namespace {

TEST(Rectangle, AddIntersectAndContains) {
    struct Case {
        // add gives the bounding box, and an empty rectangle still stretches it to take in its
        // corner: {20,20,5,5} plus {0,0,0,0} gives {0,0,25,25}. An intersection with no area,
        // edges that only touch included, comes out as all zeros.
        Rectangle a, b, sum, common;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 15, 10}, {0, 0, 0, 0}},  // touching edges only
        {{20, 20, 5, 5}, {0, 0, 0, 0}, {0, 0, 25, 25}, {0, 0, 0, 0}},   // empty still stretches
        {{-5, -5, 10, 10}, {-2, -3, 2, 2}, {-5, -5, 10, 10}, {-2, -3, 2, 2}},
    };
    for (const Case& c : cases) {
        Rectangle s(c.a), i(c.a);
        s.add(c.b);
        i.intersect(c.b);
        EXPECT_TRUE(s.equals(&c.sum)) << s.x << "," << s.y << "," << s.width << "," << s.height;
        EXPECT_TRUE(i.equals(&c.common)) << i.x << "," << i.y << "," << i.width << "," << i.height;
    }
    Rectangle r(1, 2, 3, 4);
    EXPECT_TRUE(r.contains(1, 2));
    // contains is half-open: x from 1 up to but not including 4, and y from 2 up to but not
    // including 6.
    EXPECT_TRUE(r.contains(3, 5));
    EXPECT_FALSE(r.contains(4, 2));
    EXPECT_FALSE(r.contains(1, 6));
    // The hash adds x, y, width and height shifted by 24, 16, 8 and 0.
    EXPECT_EQ(r.hashCode(), (1 << 24) + (2 << 16) + (3 << 8) + 4);
    Integer four(4);
    // equals is false for an object of another class.
    EXPECT_FALSE(r.equals(&four));
}

TEST(Color, PredefinedAndEquality) {
    // Color packs alpha 0xFF, then red, green and blue one byte each: 255, 102, 0 gives
    // 0xFFFF6600.
    EXPECT_EQ(Color(255, 102, 0).argb, 0xFFFF6600u);
    EXPECT_EQ(Color::red.argb, 0xFFCC0000u);
    EXPECT_TRUE(Color::orange.equals(&Color::orange));
    Color o(255, 102, 0);
    EXPECT_TRUE(o.equals(&Color::orange));
    EXPECT_FALSE(o.equals(&Color::yellow));
    Integer i(-1);
    EXPECT_FALSE(Color::white.equals(&i));
}

TEST(Region, IntersectionAndRects) {
    Region r;
    struct Probe {
        Rectangle rect;
        bool fresh, filled;
    } probes[] = {
        {{0, 0, 0, 5}, false, false},     // empty rectangles never intersect
        {{500, 500, 1, 1}, true, false},  // a fresh region covers everything
        {{15, 15, 10, 10}, true, true},   // overlaps the first rectangle
        {{20, 0, 10, 10}, true, false},   // touches it at an edge only
        {{100, 100, 5, 5}, true, true},   // inside the second
        {{50, 50, 10, 10}, true, false},  // in the bounding box's hole
    };
    for (const Probe& p : probes) EXPECT_EQ(r.intersects(p.rect), p.fresh);
    r.addRect(10, 10, 10, 10);
    r.addRect(Rectangle(90, 90, 20, 20));
    // Only the rectangles themselves count, not their bounding box. The probe at 50,50 lies in the
    // gap between them, and touching an edge does not count.
    for (const Probe& p : probes) EXPECT_EQ(r.intersects(p.rect), p.filled) << p.rect.x << "," << p.rect.y;
    std::vector<Rectangle> rects;
    r.getRects(rects);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x, 10);
    EXPECT_EQ(rects[1].width, 20);
    Rectangle b = r.getBounds();
    // The bounds run from 10,10 to 90+20 = 110, hence the size 100.
    Rectangle wantBounds(10, 10, 100, 100);
    EXPECT_TRUE(b.equals(&wantBounds));
    r.offset(-10, -10);
    // After the offset the first rectangle is {0,0,10,10}, so 10,10 is just outside it.
    EXPECT_TRUE(r.intersects(Rectangle(0, 0, 1, 1)));
    EXPECT_FALSE(r.intersects(Rectangle(10, 10, 1, 1)));
    Region copy(r);
    r.clear();
    EXPECT_TRUE(r.intersects(Rectangle(500, 500, 1, 1)));  // covers everything again
    // The copy keeps its own rectangles after the original is cleared. The second one, now at
    // 80,80 to 100,100, contains 85,85.
    EXPECT_TRUE(copy.intersects(Rectangle(85, 85, 1, 1)));
    EXPECT_FALSE(copy.intersects(Rectangle(500, 500, 1, 1)));
}

TEST(Random, SameSeedSameSequence) {
    Random a(12345), b(12345), c(54321);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        uint32_t x = a.next();
        EXPECT_EQ(x, b.next());
        // Different seeds must differ at least once in 1000 draws.
        differs |= x != c.next();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, KnownSequence) {
    // Pinned values, cross-checked against a separate model of the generator: levels and bags
    // are dealt from this sequence, so it must never drift.
    Random r(1);
    const uint32_t seed1[4] = {0x5fb2d504u, 0x43c41b41u, 0x6456df26u, 0x8a56c9e8u};
    for (uint32_t v : seed1) EXPECT_EQ(r.next(), v);
    Random s(12345);
    std::vector<uint32_t> v;
    for (int i = 0; i < 300; ++i) v.push_back(s.next());
    EXPECT_EQ(v[0], 0x6c380825u);
    EXPECT_EQ(v[256], 0x13d4619eu);  // the first value of the second batch
    EXPECT_EQ(v[299], 0x9e523757u);
}

TEST(Random, NextIntDoesNotDrawForZeroOrNegative) {
    Random a(7), b(7);
    // A max of zero or below returns 0 without drawing, which is why a and b stay in step.
    EXPECT_EQ(a.nextInt(0), 0);
    EXPECT_EQ(a.nextInt(-5), 0);
    EXPECT_EQ(a.next(), b.next());
}

TEST(Random, NextIntUsesTheTopBitsUnderAMask) {
    struct Case {
        int max, bits;
    } cases[] = {{1, 1}, {6, 3}, {7, 3}, {8, 4}, {100, 7}, {0x7FFFFFFF, 31}};
    for (const Case& c : cases) {
        Random a(99), ref(99);
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            int v = a.nextInt(c.max);
            ASSERT_GE(v, 0);
            ASSERT_LE(v, c.max);
            // The same value from the reference: top `bits` bits, rejecting those above max.
            int want;
            do {
                // The signed shift followed by the mask keeps the top bits of the draw. Values
                // above max are drawn again, so every result lies in 0..max.
                want = int(uint32_t(int32_t(ref.next()) >> (32 - c.bits)) & ((1u << c.bits) - 1));
            } while (want > c.max);
            ASSERT_EQ(v, want) << c.max;
            seen.insert(v);
        }
        if (c.max <= 8) {
            // With 300 draws and max at most 8, every value from 0 to max is expected to appear.
            EXPECT_EQ(int(seen.size()), c.max + 1) << c.max;
        }
    }
}

TEST(Random, SecondBatchStartsAtTheTopOfTheResults) {
    Random r(5);
    std::vector<uint32_t> batch1;
    for (int i = 0; i < 256; ++i) batch1.push_back(r.next());
    uint32_t v257 = r.next();
    std::vector<uint32_t> batch2{v257};
    for (int i = 0; i < 255; ++i) batch2.push_back(r.next());
    // The second batch of 256 must not repeat the first, and nearly all of its values must differ
    // from one another.
    EXPECT_NE(batch1, batch2);
    std::set<uint32_t> distinct(batch2.begin(), batch2.end());
    EXPECT_GT(distinct.size(), 250u);
}

TEST(Random, ThreadRandomStaysBelowOne) {
    double lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        double v = Random::random();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0.0);
    // The largest value stays at or below 32767/32768, and the same call also works on a second
    // thread.
    EXPECT_LE(hi, 32767.0 / 32768.0);
    EXPECT_GT(hi, 0.99);
    std::thread other([] { EXPECT_LT(Random::random(), 1.0); });
    other.join();
}

}  // namespace
