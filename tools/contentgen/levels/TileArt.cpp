#include "tools/contentgen/levels/TileArt.h"

#include <algorithm>  // min, max
#include <cmath>      // sqrt

#include "levelmaker/ImageEncode.h"   // PNG
#include "levelmaker/Lands.h"         // cells and stones
#include "tools/contentgen/levels/LevelContent.h"  // GeneratedItem

namespace contentgen::levels {
using namespace ::levelmaker;  // lands, boards, encoders

namespace {

struct Segment {
    Vec2 a, b;
};

// The cells of a polyform as polygons relative to (ox, oy), with the edges on the outline and
// the edges between two cells.
struct Pieces {
    std::vector<std::vector<Vec2>> polys;
    std::vector<Vec2> centres;
    std::vector<float> sizes;   // cell box widths
    std::vector<Segment> outline;
    std::vector<Segment> inner;
};

Pieces piecesOf(const Land& L, const std::vector<CellKey>& cells, int ox, int oy) {
    Pieces p;
    struct Edge {
        PixelPoint a, b;
        int uses;
    };
    std::vector<Edge> edges;
    for (const CellKey& k : cells) {
        std::vector<PixelPoint> poly = L.tiling.polygon(k);
        std::vector<Vec2> v;
        float cx = 0, cy = 0;
        for (const PixelPoint& q : poly) {
            v.push_back({float(q.x - ox), float(q.y - oy)});
            cx += float(q.x - ox);
            cy += float(q.y - oy);
        }
        p.polys.push_back(v);
        p.centres.push_back({cx / float(poly.size()), cy / float(poly.size())});
        p.sizes.push_back(float(L.tiling.box(k).width()));
        for (size_t i = 0; i < poly.size(); ++i) {
            PixelPoint a = poly[i], b = poly[(i + 1) % poly.size()];
            bool found = false;
            for (Edge& e : edges)
                if ((e.a.x == b.x && e.a.y == b.y && e.b.x == a.x && e.b.y == a.y) ||
                    (e.a.x == a.x && e.a.y == a.y && e.b.x == b.x && e.b.y == b.y)) {
                    ++e.uses;
                    found = true;
                }
            if (!found) edges.push_back({a, b, 1});
        }
    }
    for (const Edge& e : edges) {
        Segment s{{float(e.a.x - ox), float(e.a.y - oy)}, {float(e.b.x - ox), float(e.b.y - oy)}};
        (e.uses > 1 ? p.inner : p.outline).push_back(s);
    }
    return p;
}

bool insideAny(const Pieces& p, const Vec2& q) {
    for (const auto& poly : p.polys) {
        bool in = false;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const Vec2& a = poly[i];
            const Vec2& b = poly[j];
            if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        if (in) return true;
    }
    return false;
}

// Distance to the nearest segment and the direction towards it.
float nearest(const std::vector<Segment>& segs, const Vec2& q, Vec2& towards) {
    float best = 1e9f;
    for (const Segment& s : segs) {
        float vx = s.b.x - s.a.x, vy = s.b.y - s.a.y, wx = q.x - s.a.x, wy = q.y - s.a.y;
        float len2 = vx * vx + vy * vy;
        float t = len2 > 0 ? clamp01((wx * vx + wy * vy) / len2) : 0.f;
        float px = s.a.x + t * vx - q.x, py = s.a.y + t * vy - q.y;
        float d = std::sqrt(px * px + py * py);
        if (d < best) {
            best = d;
            towards = d > 1e-4f ? Vec2{px / d, py / d} : Vec2{0, 0};
        }
    }
    return best;
}

const LandPalette kPalettes[3] = {
    // DragonLand: volcanic reds, ambers, obsidian greys, ember glow; a cold violet and an ash
    // white keep the six glazes apart.
    {{rgb(0xC0281C), rgb(0xF08A1C), rgb(0xF2D24A), rgb(0x4A4652), rgb(0x9A5AC8), rgb(0xE8E0D4)},
     rgb(0x1E1412), rgb(0x120806), rgb(0x0C0403), rgb(0xFFDCA8), rgb(0xFFE2A8)},
    // FairyIsles: sea blues and teals, pearl white, coral accents, a deep sea violet and a
    // sand yellow.
    {{rgb(0x1F5FB0), rgb(0x1FB8A8), rgb(0xF4F0E6), rgb(0xF0785A), rgb(0x6A3C9A), rgb(0xE8C24A)},
     rgb(0x102A3A), rgb(0x06121C), rgb(0x02080E), rgb(0xDDF4FF), rgb(0xFFFFFF)},
    // FantasyValley: meadow greens, gold, warm browns of wood, a sky blue and a berry red.
    {{rgb(0x3E9A36), rgb(0xF0C020), rgb(0x7A4A22), rgb(0x4AA8E0), rgb(0xC03A5A), rgb(0xE8E4C8)},
     rgb(0x22180C), rgb(0x140E04), rgb(0x0A0602), rgb(0xFFF0C0), rgb(0xFFF8D8)},
};

// Paints the pieces' shape over the whole canvas. For each pixel inside, `shade(x, y, depth,
// dir, alpha)` gives the colour, with `depth` the distance in from the outline (0 outside),
// `dir` the direction to the nearest edge and `alpha` (1 unless it sets less) the opacity; the
// outline's antialiasing covers it.
template <class Shade>
void paintShape(Canvas& c, const Pieces& p, Shade shade) {
    c.paint(0, 0, c.width(), c.height(), [&](float x, float y, float& a) {
        Vec2 q{x, y}, dir;
        float d = nearest(p.outline, q, dir);
        bool in = insideAny(p, q);
        float cover = coverage(in ? -d : d);
        if (cover <= 0.f) {
            a = 0;
            return Col{};
        }
        float alpha = 1.f;
        Col col = shade(x, y, in ? d : 0.f, dir, alpha);
        a = cover * alpha;
        return col;
    });
}

}  // namespace

const LandPalette& landPalette(int landNumber) { return kPalettes[std::clamp(landNumber, 1, 3) - 1]; }

Col stoneColour(int landNumber, int type) {
    const Land& L = land(landNumber);
    const LandPalette& pal = landPalette(landNumber);
    int cycle = L.stones[size_t(type)].cycleIndex;
    return pal.stones[size_t(cycle % 6)];
}

Canvas renderCell(int landNumber, int fishType) {
    const Land& L = land(landNumber);
    const LandPalette& pal = landPalette(landNumber);
    CellKey key{fishType - 1, 0, 0};
    PixelBox box = L.tiling.box(key);
    Pieces p = piecesOf(L, {key}, box.x0, box.y0);
    Canvas c(box.width(), box.height());
    const Vec2 light{-0.7071f, -0.7071f};
    // From the edge inwards: a dark rim, a light outline, then a dark wash over the picture.
    // The outline stands out from the dimmed picture inside and from the rim that parts it from
    // whatever lies outside (a neighbouring cell or the open picture), on any picture.
    const float rimEnd = 1.3f, lineEnd = 3.2f;
    paintShape(c, p, [&](float, float, float depth, Vec2 dir, float& alpha) {
        float rim = 1.f - smoothstep(rimEnd - 0.5f, rimEnd + 0.5f, depth);
        float line = smoothstep(rimEnd - 0.5f, rimEnd + 0.5f, depth) * (1.f - smoothstep(lineEnd - 0.5f, lineEnd + 0.5f, depth));
        float wash = smoothstep(lineEnd - 0.5f, lineEnd + 0.5f, depth);
        // A soft inner shadow under the upper edges: the cell reads as a hollow.
        float facing = dir.x * light.x + dir.y * light.y;  // > 0: an edge towards the light
        float shadow = wash * std::max(0.f, facing) * (1.f - smoothstep(lineEnd, lineEnd + 4.f, depth)) * 0.25f;
        Col col = mix(pal.cellTint, pal.cellLine, shadow / (kCellWash + shadow));
        alpha = kCellWash + shadow;
        col = mix(col, pal.cellLight, line);
        alpha = alpha + (1.f - alpha) * line;
        col = mix(col, pal.cellLine, rim);
        alpha = alpha + (0.95f - alpha) * rim;
        return col;
    });
    return c;
}

// The covered cell of Revealer: an opaque tile of unglazed slate in the land's tones that hides
// the picture beneath until a stone is laid there.
Canvas renderCoveredCell(int landNumber, int fishType) {
    const Land& L = land(landNumber);
    static const uint32_t kSlate[3] = {0x3B3335, 0x2C4657, 0x564229};
    const Col base = rgb(kSlate[std::clamp(landNumber, 1, 3) - 1]);
    const Col edge = rgb(0x0E0A08);
    CellKey key{fishType - 1, 0, 0};
    PixelBox box = L.tiling.box(key);
    Pieces p = piecesOf(L, {key}, box.x0, box.y0);
    Canvas c(box.width(), box.height());
    Noise noise(uint32_t(7100 + landNumber * 31 + fishType));
    const Vec2 light{-0.7071f, -0.7071f};
    paintShape(c, p, [&](float x, float y, float depth, Vec2 dir, float&) {
        // Slate: a soft grain, a raised bevel (lit towards the top left), a dark joint.
        Col col = scale(base, 0.9f + 0.2f * noise.fbm(x / 7.f, y / 7.f, 3));
        float facing = -(dir.x * light.x + dir.y * light.y);
        float rim = 1.f - smoothstep(0.f, 3.f, depth);
        col = scale(col, 1.f + 0.45f * rim * facing);
        float joint = 1.f - smoothstep(0.5f, 1.4f, depth);
        col = mix(col, edge, joint * 0.8f);
        col = {clamp01(col.r), clamp01(col.g), clamp01(col.b)};
        return col;
    });
    return c;
}

Canvas renderStone(int landNumber, int type) {
    const Land& L = land(landNumber);
    const LandPalette& pal = landPalette(landNumber);
    const StoneDef& s = L.stones[size_t(type)];
    PixelBox sb = L.tiling.box(s.shape);
    Pieces p = piecesOf(L, s.shape, sb.x0, sb.y0);
    Canvas c(s.width, s.height);
    Col base = stoneColour(landNumber, type);
    Noise noise(uint32_t(landNumber * 1000 + s.cycleIndex));
    const Vec2 light{-0.7071f, -0.7071f};
    const float bevel = landNumber == 1 ? 3.5f : 4.5f;
    paintShape(c, p, [&](float x, float y, float depth, Vec2 dir, float&) {
        Vec2 q{x, y}, innerDir;
        // Glaze: a gentle top-left to bottom-right gradient and soft mottling.
        float grad = 1.08f - 0.16f * (x / float(c.width()) + y / float(c.height())) * 0.5f;
        float mottle = 0.94f + 0.12f * noise.fbm(x / 9.f, y / 9.f, 3);
        Col col = scale(base, grad * mottle);
        if (landNumber == 1) {  // ember glow in fine cracks
            float crack = std::fabs(noise.fbm(x / 14.f + 3.f, y / 14.f, 4) - 0.5f);
            col = mix(col, rgb(0xFFB347), (1.f - smoothstep(0.f, 0.035f, crack)) * 0.35f);
        } else if (landNumber == 2) {  // pearly sheen
            float sheen = 0.5f + 0.5f * std::sin((x * 0.7f + y) / 9.f + noise.value(x / 20.f, y / 20.f) * 4.f);
            col = mix(col, rgb(0xF4F8FF), sheen * 0.12f);
        } else {  // faint wood grain
            float grain = noise.fbm(x / 30.f, y / 3.f, 3);
            col = scale(col, 0.93f + 0.12f * grain);
        }
        // Bevel: the rim facing the light is lighter, the far rim darker.
        float facing = -(dir.x * light.x + dir.y * light.y);  // outward normal towards the light
        float rim = 1.f - smoothstep(0.f, bevel, depth);
        col = scale(col, 1.f + 0.5f * rim * facing);
        // Joins between the stone's cells: a faint groove.
        if (!p.inner.empty()) {
            float di = nearest(p.inner, q, innerDir);
            float groove = 1.f - smoothstep(0.3f, 1.3f, di);
            col = scale(col, 1.f - 0.22f * groove);
            float lip = (1.f - smoothstep(1.0f, 2.4f, di)) * (1.f - groove);
            col = mix(col, rgb(0xFFFFFF), lip * 0.06f);
        }
        // Specular highlight near the top-left of each cell.
        float spec = 0.f;
        for (size_t i = 0; i < p.centres.size(); ++i) {
            float r = p.sizes[i] * 0.24f;
            float hx = p.centres[i].x - p.sizes[i] * 0.12f, hy = p.centres[i].y - p.sizes[i] * 0.14f;
            float dd = std::sqrt((x - hx) * (x - hx) / 1.6f + (y - hy) * (y - hy)) / r;
            spec = std::max(spec, clamp01(1.f - dd));
        }
        col = mix(col, pal.glint, spec * spec * 0.45f);
        // Grout: a thin dark line around the whole stone.
        float grout = 1.f - smoothstep(0.6f, 1.5f, depth);
        col = mix(col, pal.grout, grout * 0.9f);
        col = {clamp01(col.r), clamp01(col.g), clamp01(col.b)};
        return col;
    });
    return c;
}

std::vector<GeneratedItem> generateLandImages() {
    std::vector<GeneratedItem> items;
    for (int n = 1; n <= 3; ++n) {
        const Land& L = land(n);
        const TilingDef& def = L.tiling.definition();
        for (int f = 1; f <= L.fishTypes(); ++f) {
            // The cell as Traditional and Strategery show it, and its "b" variant, the covered
            // cell that Revealer loads for stems with "Frag" in them.
            const std::string stem = def.stems[size_t(f - 1)] + std::to_string(n);
            items.push_back({stem, encodePng(renderCell(n, f))});
            items.push_back({stem + "b", encodePng(renderCoveredCell(n, f))});
        }
        for (size_t t = 0; t < L.stones.size(); ++t)
            items.push_back({L.stones[t].name + std::to_string(n), encodePng(renderStone(n, int(t)))});
    }
    return items;
}

// ---- digits ----

namespace {

using Stroke = std::vector<Vec2>;

std::vector<Stroke> digitStrokes(int d) {
    auto ellipse = [](float cx, float cy, float rx, float ry, int n) {
        Stroke s;
        for (int i = 0; i <= n; ++i) {
            float a = 6.2831853f * float(i) / float(n);
            s.push_back({cx + rx * std::sin(a), cy - ry * std::cos(a)});
        }
        return s;
    };
    switch (d) {
    case 0: return {ellipse(0.5f, 0.5f, 0.34f, 0.44f, 24)};
    case 1: return {{{0.3f, 0.22f}, {0.56f, 0.06f}, {0.56f, 0.95f}}, {{0.3f, 0.95f}, {0.8f, 0.95f}}};
    case 2: return {{{0.16f, 0.26f}, {0.3f, 0.09f}, {0.55f, 0.05f}, {0.78f, 0.14f}, {0.83f, 0.33f}, {0.7f, 0.52f}, {0.16f, 0.94f}, {0.86f, 0.94f}}};
    case 3: return {{{0.16f, 0.08f}, {0.82f, 0.08f}, {0.45f, 0.42f}, {0.7f, 0.48f}, {0.84f, 0.66f}, {0.78f, 0.86f}, {0.55f, 0.96f}, {0.3f, 0.95f}, {0.14f, 0.86f}}};
    case 4: return {{{0.68f, 0.95f}, {0.68f, 0.05f}, {0.12f, 0.68f}, {0.9f, 0.68f}}};
    case 5: return {{{0.82f, 0.06f}, {0.24f, 0.06f}, {0.19f, 0.45f}, {0.5f, 0.38f}, {0.78f, 0.5f}, {0.85f, 0.72f}, {0.72f, 0.9f}, {0.48f, 0.96f}, {0.15f, 0.88f}}};
    case 6: return {{{0.76f, 0.07f}, {0.5f, 0.1f}, {0.26f, 0.32f}, {0.17f, 0.62f}, {0.24f, 0.87f}, {0.5f, 0.96f}, {0.76f, 0.86f}, {0.83f, 0.65f}, {0.68f, 0.5f}, {0.45f, 0.47f}, {0.24f, 0.57f}}};
    case 7: return {{{0.13f, 0.06f}, {0.87f, 0.06f}, {0.42f, 0.95f}}};
    case 8: return {ellipse(0.5f, 0.27f, 0.26f, 0.21f, 18), ellipse(0.5f, 0.71f, 0.32f, 0.24f, 20)};
    case 9: {
        std::vector<Stroke> six = digitStrokes(6);
        for (Stroke& s : six)
            for (Vec2& v : s) v = {1.f - v.x, 1.f - v.y};
        return six;
    }
    default: return {};
    }
}

}  // namespace

float digitsWidth(int count, float height) { return float(count) * height * 0.6f; }

void drawDigits(Canvas& c, float x, float y, float height, const std::string& text, const Col& fill, const Col& outlineCol,
                float outline) {
    float w = height * 0.6f;
    float stroke = std::max(1.4f, height * 0.14f);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        std::vector<Stroke> strokes = digitStrokes(text[i] - '0');
        float ox = x + float(i) * w + w * 0.12f, oy = y + height * 0.06f;
        float sw = w * 0.76f, sh = height * 0.88f;
        // Outline first, then the fill over it.
        for (int pass = 0; pass < 2; ++pass) {
            float width = pass == 0 ? stroke + 2 * outline : stroke;
            if (pass == 0 && outline <= 0.f) continue;
            const Col& col = pass == 0 ? outlineCol : fill;
            // Strokes of one digit go to a layer of their own, so that crossings do not
            // darken where the strokes overlap.
            int pad = int(width) + 2;
            int lx = int(std::floor(ox)) - pad, ly = int(std::floor(oy)) - pad;
            Canvas layer(int(sw) + 2 * pad + 2, int(sh) + 2 * pad + 2);
            for (const Stroke& s : strokes)
                for (size_t k = 0; k + 1 < s.size(); ++k)
                    strokeLine(layer, {ox - float(lx) + s[k].x * sw, oy - float(ly) + s[k].y * sh},
                               {ox - float(lx) + s[k + 1].x * sw, oy - float(ly) + s[k + 1].y * sh}, width, col);
            c.draw(layer, lx, ly);
        }
    }
}

// ---- Enigma tray ----

std::vector<GeneratedItem> generateTrayImages() {
    // The tray background: a small round plaque of carved wood with a thin gold trim.
    Canvas back(36, 36);
    Noise grain(77);
    back.paint(0, 0, 36, 36, [&](float x, float y, float& a) {
        float dx = x - 18.f, dy = y - 18.f;
        float r = std::sqrt(dx * dx + dy * dy);
        a = coverage(r - 17.2f);
        if (a <= 0.f) return Col{};
        Col wood = mix(rgb(0x5A3A1E), rgb(0x7A5230), grain.fbm(x / 18.f, y / 2.5f, 3));
        float lightness = 1.f + 0.25f * (-(dx + dy) / 25.f) * smoothstep(11.f, 16.f, r);
        wood = scale(wood, lightness * (1.f - 0.25f * smoothstep(0.f, 15.f, r) * (dx + dy > 0 ? 0.5f : 0.f)));
        float trim = 1.f - smoothstep(0.7f, 1.4f, std::fabs(r - 15.4f));
        wood = mix(wood, rgb(0xE2B64A), trim * 0.9f);
        float rimShadow = smoothstep(16.2f, 17.2f, r);
        return mix(wood, rgb(0x1E120A), rimShadow * 0.8f);
    });
    // The digit strip: ten cells of 12 x 20, cream digits with a dark outline.
    Canvas digits(120, 20);
    for (int d = 0; d <= 9; ++d)
        drawDigits(digits, float(d * 12), 1.f, 18.f, std::string(1, char('0' + d)), rgb(0xFFF4D6), rgb(0x2A1808), 1.2f);
    return {{"iPieceBack", encodePng(back)}, {"inEnigmaNumbers", encodePng(digits)}};
}

}  // namespace contentgen::levels
