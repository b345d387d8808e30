#include "tools/robot/Robot.h"

#include <algorithm>  // sort
#include <cstdio>     // snprintf
#include <cstdlib>    // getenv
#include <set>        // types

#include "core/Ref.h"
#include "game/FishkaSprite.h"
#include "game/SkeletonCanvas.h"
#include "game/geometry/LevelTables.h"
#include "gfx/Image.h"
#include "platform/Window.h"
#include "resources/ResourceFile.h"
#include "resources/User.h"
#include "shell/HeadlessSession.h"
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"
#include "tools/robot/Cover.h"

namespace robot {

namespace {

// Rules of the game a player learns by playing.
const int kSnap = 16;             // how close a stone must come to its place to snap
const int kWandReach2 = 2500;     // a wand fills the cells within 50 px of the click
const int kBarTop = 500;          // stones whose bottom edge lies below this stand on the bar
const int kBoardBottom = 543;     // clicks below this are not drops on the board
const int kScreenW = 800;
// Ticks between two actions of the robot: at 25 ticks a second, about as quick as a practised
// player picks, turns and lays a stone.
const int kPace = 20;
const char* const kStartButtons[] = {"StartTraditional", "StartPuzzle", "StartStrategy", "StartAction"};
const int kLastLevel[] = {30, 36, 30, 30};

std::vector<uint8_t> itemBytes(const std::string& name) {
    std::vector<uint8_t> out;
    Ref<ResourceItem> item = adopt(findItem(String(name.c_str())));
    if (item && item->getData() && item->getSize() > 0) out.assign(item->getData(), item->getData() + item->getSize());
    return out;
}

// The rotations of a type: the cycle when it closes, else the type alone.
std::vector<int> rotations(const geometry::LandTables& t, int type) {
    std::vector<int> c = t.rotationCycle(type);
    if (c.empty()) c.push_back(type);
    return c;
}

// Right clicks that turn `from` into `to` (-1 when it never becomes it).
int turnsBetween(const geometry::LandTables& t, int from, int to) {
    int type = from;
    for (int n = 0; n < 16; ++n) {
        if (type == to) return n;
        type = t.rotationOf(type);
        if (type < 0) return -1;
    }
    return -1;
}

}  // namespace

std::string formatReport(const std::vector<LevelReport>& levels) {
    static const char* const names[] = {"Traditional", "Enigma", "Revealer", "Strategery"};
    std::string out = "mode         level won attempts   ticks stones discards hammers wands feeds hints  score\n";
    char line[200];
    int won = 0, first = 0;
    for (const LevelReport& r : levels) {
        std::snprintf(line, sizeof line, "%-12s %5d %3s %8d %7lld %6d %8d %7d %5d %5d %5d %6d\n", names[r.mode & 3],
                      r.level, r.won ? "yes" : "no", r.attempts, static_cast<long long>(r.ticks), r.stones, r.discards,
                      r.hammers, r.wands, r.feeds, r.hints, r.score);
        out += line;
        won += r.won;
        first += r.won && r.attempts == 1;
    }
    std::snprintf(line, sizeof line, "levels %zu, won %d, won at the first attempt %d\n", levels.size(), won, first);
    out += line;
    return out;
}

std::string checkStore(User& store, int mode, const std::vector<LevelReport>& levels, bool finished) {
    std::string out;
    auto key = [mode](const std::string& name) { return "SOMEBODY\\MODE" + std::to_string(mode) + "\\" + name; };
    auto read = [&](const std::string& name, int fallback) { return store.readInt(String(key(name).c_str()), fallback); };
    auto expect = [&](const std::string& name, int fallback, int want) {
        const int got = read(name, fallback);
        if (got == want) return;
        char line[200];
        std::snprintf(line, sizeof line, "%s is %d, not %d\n", key(name).c_str(), got, want);
        out += line;
    };
    int won = 0, wands = 0, hammers = 0, hints = 0, lastScore = 0;
    bool everyFirst = true;
    for (const LevelReport& r : levels) {
        if (!r.won) break;
        ++won;
        everyFirst = everyFirst && r.attempts == 1;
        const int saved = read("LVL" + std::to_string(r.level) + "\\SCORE1", -1);
        if (saved < lastScore) expect("LVL" + std::to_string(r.level) + "\\SCORE1", -1, lastScore);
        lastScore = std::max(lastScore, saved);
    }
    for (const LevelReport& r : levels) {
        wands += r.wands;
        hammers += r.hammers;
        hints += r.hints;
    }
    expect("HIGHESTLVL", 1, won + 1);
    expect("COMPLETE", 0, finished ? 1 : 0);
    // Tools and hints are counted at every level's end, won or lost.
    expect("WANDS", 0, wands);
    expect("HAMMERS", 0, hammers);
    expect("HINTS", 0, hints);
    if (won > 0 && read("TIMEPLAYED", 0) <= 0) out += key("TIMEPLAYED") + " is not counted\n";
    if (won > 0 && everyFirst && int(levels.size()) == won) {
        // With no game lost: the best score is the running score at the last level, and each
        // level won without a discard counts once.
        expect("HIGHESTSCORE", 0, lastScore);
        int clean = 0;
        for (const LevelReport& r : levels) clean += r.discards == 0;
        expect("NODISCARD", 0, clean);
    }
    return out;
}

Robot::Robot(HeadlessSession& s, SkeletonCanvas& c) : session(s), canvas(c) {
    debug = std::getenv("TESSELAR_ROBOT_DEBUG") != nullptr;
    for (int land = 1; land <= geometry::kLandCount; ++land) learnLand(land);
}

void Robot::learnLand(int land) {
    const std::string base = geometry::landName(land);
    geometry::LandTables& t = lands[size_t(land)];
    t.read(land, itemBytes(base + "Points"), itemBytes(base + "Fishes"), itemBytes(base + "FishType"),
           itemBytes(base + "FishkaTypes"));
    learned[land] = true;
    for (int type = 0; type < t.stoneTypeCount(); ++type) {
        const std::string id = t.identity(type);
        shapes.emplace(id, Shape{land, type, 0});
        if (id.find("Frag") != std::string::npos) shapes.emplace(id + "b", Shape{land, type, 0});  // Revealer's pictures
    }
    for (int f = 1; f <= int(t.fishTypes().size()); ++f) {
        const std::string stem = t.cellImageName(f);
        shapes.emplace(stem, Shape{land, -1, f});
        if (stem.find("Frag") != std::string::npos) shapes.emplace(stem + "b", Shape{land, -1, f});
    }
}

// ---- seeing ------------------------------------------------------------------------------------

Robot::Scene Robot::look() {
    Scene scene;
    // The stone shown in the discard bin is gone from play.
    Rectangle bin(0, 0, 0, 0);
    if (SpriteBase* d = canvas.findSprite("Discard"); d && d->isVisible() && d->instanceOf("Sprite")) bin = static_cast<Sprite*>(d)->getBounds();
    const int n = canvas.getDrawingList() ? canvas.getDrawingList()->size() : 0;
    for (int i = 0; i < n; ++i) {
        SpriteBase* base = canvas.spriteAtLayer(i);
        if (!base || !base->isVisible() || !base->instanceOf("FishkaSprite")) continue;
        FishkaSprite* s = static_cast<FishkaSprite*>(base);
        Image* img = s->getImage();
        if (!img) continue;
        std::string name = img->nameRef().c_str();
        if (!name.empty() && name[0] == '+') name.erase(0, 1);
        const int x = int(s->getPosX()), y = int(s->getPosY()), w = s->getWidth(), h = s->getHeight();
        auto it = shapes.find(name);
        if (it != shapes.end() && it->second.type < 0) {
            if (x >= 0 && x + w <= kScreenW) scene.empty.push_back({x, y, it->second.fish, w, h, s});
            scene.land = it->second.land;
            continue;
        }
        Piece p{s, 0, -1, x, y, w, h};
        if (it != shapes.end()) {
            p.type = it->second.type;
            if (!scene.land) scene.land = it->second.land;
        } else {
            std::string lower;
            for (char ch : name) lower += char(std::tolower(static_cast<unsigned char>(ch)));
            if (lower.find("hammer") != std::string::npos) p.kind = 3;
            else if (lower.find("wand") != std::string::npos) p.kind = 4;
            else continue;
        }
        if (bin.width > 0 && bin.contains(x + w / 2, y + h / 2)) {
            scene.binned.push_back(s);
            continue;
        }
        const bool onBar = y + h > kBarTop && x >= 0 && x + w <= kScreenW;
        (onBar ? scene.bar : scene.other).push_back(p);
    }
    std::sort(scene.bar.begin(), scene.bar.end(), [](const Piece& a, const Piece& b) { return a.x < b.x; });
    return scene;
}

bool Robot::shown(const char* name) {
    SpriteBase* s = canvas.findSprite(name);
    return s && s->isVisible();
}

int Robot::number(const char* name) {
    SpriteBase* s = canvas.findSprite(name);
    if (!s || !s->instanceOf("NumberSprite")) return -1;
    return static_cast<NumberSprite*>(s)->getValue();
}

bool Robot::centreOf(const char* name, int& x, int& y) {
    SpriteBase* b = canvas.findSprite(name);
    if (!b || !b->isVisible() || !b->instanceOf("Sprite")) return false;
    Sprite* s = static_cast<Sprite*>(b);
    x = s->getX() + s->getWidth() / 2;
    y = s->getY() + s->getHeight() / 2;
    return true;
}

bool Robot::childCentre(const char* dialog, const char* child, int& x, int& y) {
    SpriteBase* b = canvas.findSprite(dialog);
    if (!b || !b->isVisible() || !b->instanceOf("DialogSprite")) return false;
    DialogSprite* d = static_cast<DialogSprite*>(b);
    // A dialog without a name table is searched child by child, as its buttons are seen.
    Sprite* c = d->findChild(child);
    for (int i = 0; !c && i < d->childCount(); ++i)
        if (Sprite* k = d->childAt(i); k && k->getName() == child) c = k;
    if (!c || !c->isVisible()) return false;
    x = d->getX() + c->getX() + c->getWidth() / 2;
    y = d->getY() + c->getY() + c->getHeight() / 2;
    return true;
}

bool Robot::solidPoint(const Piece& p, int& x, int& y) {
    Image* img = p.sprite ? p.sprite->getImage() : nullptr;
    const uint32_t* px = img ? img->pixels() : nullptr;
    const int w = img ? img->getWidth() : 0, h = img ? img->getHeight() : 0;
    x = p.x + p.w / 2;
    y = p.y + p.h / 2;
    if (!px || !img->hasTransparency()) return true;
    // The opaque pixel nearest to the centre.
    int best = -1;
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            if ((px[yy * w + xx] >> 24) < 128) continue;
            const int d = (xx - w / 2) * (xx - w / 2) + (yy - h / 2) * (yy - h / 2);
            if (best < 0 || d < best) {
                best = d;
                x = p.x + xx;
                y = p.y + yy;
            }
        }
    return best >= 0;
}

// ---- counting ----------------------------------------------------------------------------------

int Robot::familyOf(int type) {
    const std::vector<int> cycle = rotations(tables(land), type);
    return *std::min_element(cycle.begin(), cycle.end());
}

void Robot::countDeals(const Scene& scene) {
    std::vector<const FishkaSprite*> now;
    for (const Piece& p : scene.bar) now.push_back(p.sprite);
    for (const Piece& p : scene.other) now.push_back(p.sprite);
    for (const FishkaSprite* s : scene.binned) now.push_back(s);
    int bagSize = 0;
    for (const geometry::BagEntry& e : geometry::bagRecipe(land, level)) bagSize += e.count;
    for (const Piece& p : scene.bar) {
        if (p.kind == 0 && p.type < 0) continue;
        if (std::find(inView.begin(), inView.end(), p.sprite) != inView.end()) continue;
        if (bagSize > 0 && dealtInBag >= bagSize) {  // a fresh bag
            dealtOf.clear();
            dealtInBag = 0;
        }
        // A tool takes a stone's turn: which stone it replaced is not seen.
        if (p.kind == 0) ++dealtOf[familyOf(p.type)];
        ++dealtInBag;
    }
    inView = std::move(now);
}

std::map<int, int> Robot::stillInBag() {
    std::map<int, int> left;
    for (const geometry::BagEntry& e : geometry::bagRecipe(land, level)) left[familyOf(e.type)] += e.count;
    for (auto& [family, count] : left) count = std::max(0, count - dealtOf[family]);
    return left;
}

// ---- doing -------------------------------------------------------------------------------------

bool Robot::carryTo(int px, int py, int tx, int ty) {
    // Picks up what lies at (px, py) and clicks with it at (tx, ty): true when it left the hand
    // there (a tool used, a stone laid or thrown away).
    click(px, py);
    if (!heldSprite()) return false;
    move(tx, ty);
    click(tx, ty);
    return !heldSprite();
}

void Robot::frames(int n) {
    session.frames(n);
    tickCount += n;
}

void Robot::click(int x, int y, bool right) {
    mouseX = x;
    mouseY = y;
    session.click(x, y, right ? platform::BUTTON_RIGHT : platform::BUTTON_LEFT);
}

void Robot::move(int x, int y) {
    mouseX = x;
    mouseY = y;
    session.mouseMove(x, y);
}

FishkaSprite* Robot::heldSprite() {
    // The stone in hand is drawn over the whole interface and follows the pointer.
    SpriteBase* top = canvas.findSprite("StartStrategy");
    const int layer = top ? canvas.layerOf(top) : -1;
    if (layer < 1) return nullptr;
    SpriteBase* base = canvas.spriteAtLayer(layer - 1);
    if (!base || !base->isVisible() || !base->instanceOf("FishkaSprite")) return nullptr;
    FishkaSprite* s = static_cast<FishkaSprite*>(base);
    const int x = int(s->getPosX()), y = int(s->getPosY());
    if (mouseX < x - 2 || mouseX > x + s->getWidth() + 2 || mouseY < y - 2 || mouseY > y + s->getHeight() + 2) return nullptr;
    return s;
}

bool Robot::discardReady() {
    SpriteBase* d = canvas.findSprite("Discard");
    SpriteBase* door = canvas.findSprite("DiscardDoor");
    if (!d || !door || !d->isVisible() || !d->instanceOf("Sprite") || !door->instanceOf("Sprite")) return false;
    Sprite* ds = static_cast<Sprite*>(d);
    Sprite* dr = static_cast<Sprite*>(door);
    return dr->getX() + dr->getWidth() <= ds->getX();  // the door stands open beside it
}

void Robot::dropHeld(LevelReport& report) {
    // Something in hand that cannot be laid: into the discard once it opens.
    int x = 0, y = 0;
    if (!heldSprite()) return;
    if (mode == geometry::kEnigma) {
        click(400, 500);  // back into the tray
        return;
    }
    if (discardReady() && centreOf("Discard", x, y)) {
        click(x, y);
        if (!heldSprite()) ++report.discards;
    }
}

bool Robot::layPiece(const Piece& piece, int type, int x, int y, bool fromTray) {
    const geometry::LandTables& t = tables(land);
    int px = 0, py = 0;
    if (!solidPoint(piece, px, py)) return false;
    if (fromTray) {
        px = piece.x + piece.w / 2;
        py = piece.y + piece.h / 2;
    }
    click(px, py);
    FishkaSprite* held = heldSprite();
    if (!held) {
        if (debug) std::fprintf(stderr, "  pick failed at %d,%d (piece %d,%d %dx%d)\n", px, py, piece.x, piece.y, piece.w, piece.h);
        return false;
    }
    const int turns = turnsBetween(t, piece.type, type);
    for (int i = 0; i < turns; ++i) click(mouseX, mouseY, true);
    held = heldSprite();
    if (!held) {
        if (debug) std::fprintf(stderr, "  lost after %d turns\n", turns);
        return false;
    }
    const int tx = x + held->getWidth() / 2, ty = y + held->getHeight() / 2;
    if (ty >= kBoardBottom) {
        if (debug) std::fprintf(stderr, "  too low %d\n", ty);
        return false;
    }
    move(tx, ty);
    held = heldSprite();
    for (int i = 0; i < 3 && held && (int(held->getPosX()) != x || int(held->getPosY()) != y); ++i) {
        move(tx + x - int(held->getPosX()), ty + y - int(held->getPosY()));
        held = heldSprite();
    }
    if (!held || int(held->getPosX()) != x || int(held->getPosY()) != y) {
        if (true)
            std::fprintf(stderr, "  not in place: from %d %s want %d,%d type %d %s turns %d, held %s at %d,%d\n", piece.type, t.identity(piece.type).c_str(), x, y, type, t.identity(type).c_str(), turns,
                         held ? held->getImage()->nameRef().c_str() : "-", held ? held->getX() : 0, held ? held->getY() : 0);
        return false;
    }
    const size_t before = look().empty.size();
    click(mouseX, mouseY);
    const size_t after = look().empty.size();
    if (debug && after >= before) std::fprintf(stderr, "  drop failed at %d,%d type %s held %s\n", x, y, t.identity(type).c_str(), held->getImage()->nameRef().c_str());
    return after < before;
}


// ---- deciding ----------------------------------------------------------------------------------

namespace {

geometry::Placement boardOf(const std::vector<Robot::Cell>& cells) {
    std::vector<geometry::Spot> spots;
    spots.reserve(cells.size());
    for (const Robot::Cell& c : cells) spots.push_back({c.x, c.y, c.fish, true, c.w, c.h});
    return geometry::Placement(std::move(spots));
}

// Whether the required cells can still be covered once `taken` is filled.
CoverSearch::Result coverable(int n, const std::vector<bool>& required, const std::vector<Move>& all,
                              const std::vector<int>& taken, int64_t budget, int& remaining) {
    std::vector<bool> gone(size_t(n), false);
    for (int c : taken) gone[size_t(c)] = true;
    std::vector<Move> rest;
    for (const Move& m : all) {
        bool clash = false;
        for (int c : m.cells) clash = clash || gone[size_t(c)];
        if (!clash) rest.push_back(m);
    }
    std::vector<bool> req = required;
    for (int c : taken) req[size_t(c)] = false;
    remaining = 0;
    for (bool r : req) remaining += r;
    CoverSearch search(n, req, rest, std::vector<int>(rest.size(), -1), {});
    return search.solve(budget);
}

bool acceptable(CoverSearch::Result r, int remaining) {
    return r == CoverSearch::Result::kYes || (r == CoverSearch::Result::kUnknown && remaining > 24);
}

const int64_t kCheckBudget = 4000;

}  // namespace

bool Robot::actTimed(const Scene& scene, LevelReport& report) {
    if (heldSprite()) {
        dropHeld(report);
        return true;
    }
    const geometry::LandTables& t = tables(land);
    // The stones this level deals, in every rotation.
    // How often each stone comes (a stone and its turns together), as a player learns it.
    std::set<int> known;
    std::map<int, int> often;
    for (const geometry::BagEntry& e : geometry::bagRecipe(land, level)) {
        const std::vector<int> turns = rotations(t, e.type);
        for (int r : turns) {
            known.insert(r);
            often[r] += e.count;
        }
    }
    const std::vector<int> types(known.begin(), known.end());
    const geometry::Placement rule = boardOf(scene.empty);
    const std::vector<Move> moves = enumerateMoves(t, types, rule, kSnap);
    const int n = int(scene.empty.size());
    const bool strategery = mode == geometry::kStrategery;
    int minX = 1 << 30;
    for (const Cell& c : scene.empty) minX = std::min(minX, c.x);
    std::vector<bool> required(size_t(n), true);
    if (strategery)
        for (int i = 0; i < n; ++i) required[size_t(i)] = scene.empty[size_t(i)].x < 680;
    // How easily each cell is covered: its placements weighted by how often their stone comes.
    std::vector<int> coverCount(size_t(n), 0);
    for (const Move& m : moves)
        for (int c : m.cells) coverCount[size_t(c)] += often[m.type];
    // A cell no stone fits any more waits for a wand; the rest of the board is still played.
    // When even so the board has no cover, the check below only keeps from making new such
    // cells.
    for (int c = 0; c < n; ++c)
        if (coverCount[size_t(c)] == 0) required[size_t(c)] = false;
    // The placements covering each cell, for the check that a stone leaves no cell behind that
    // no stone can reach any more (a diamond between laid octagons): only a wand fills it then.
    // It holds for every cell on screen, also those not yet due to be covered.
    auto coverers = std::vector<std::vector<int>>(size_t(n));
    for (size_t m = 0; m < moves.size(); ++m)
        for (int c : moves[m].cells) coverers[size_t(c)].push_back(int(m));
    std::vector<int> orphanMark(size_t(n), 0);
    int orphanRound = 0;
    auto leavesOrphan = [&](const std::vector<int>& taken) {
        ++orphanRound;
        for (int c : taken) orphanMark[size_t(c)] = orphanRound;
        for (int c = 0; c < n; ++c) {
            if (orphanMark[size_t(c)] == orphanRound || coverers[size_t(c)].empty()) continue;
            bool reachable = false;
            for (int m : coverers[size_t(c)]) {
                bool clash = false;
                for (int o : moves[size_t(m)].cells) clash = clash || orphanMark[size_t(o)] == orphanRound;
                if (!clash) {
                    reachable = true;
                    break;
                }
            }
            if (!reachable) return true;
        }
        return false;
    };
    int baseRemaining = 0;
    const bool coverLost =
        coverable(n, required, moves, {}, kCheckBudget, baseRemaining) == CoverSearch::Result::kNo;
    auto acceptableMove = [&](const std::vector<int>& taken, bool strict) {
        int remaining = 0;
        if (strict && strategery && leavesOrphan(taken)) return false;
        if (!coverLost) {
            const CoverSearch::Result r = coverable(n, required, moves, taken, kCheckBudget, remaining);
            return strict ? acceptable(r, remaining) : !(r == CoverSearch::Result::kNo && remaining > 0);
        }
        // No new cell that no stone fits.
        std::vector<bool> gone(size_t(n), false);
        for (int c : taken) gone[size_t(c)] = true;
        std::vector<int> count(size_t(n), 0);
        for (const Move& m : moves) {
            bool clash = false;
            for (int c : m.cells) clash = clash || gone[size_t(c)];
            if (!clash)
                for (int c : m.cells) ++count[size_t(c)];
        }
        for (int c = 0; c < n; ++c)
            if (required[size_t(c)] && !gone[size_t(c)] && count[size_t(c)] == 0) return false;
        return true;
    };
    // Candidates: a stone of the bar in one of its turns at one of its places.
    struct Candidate {
        int piece = 0;
        int move = 0;
        long key = 0;
    };
    if (debug) {
        std::vector<int> none;
        int rem = 0;
        const CoverSearch::Result res = coverable(n, required, moves, none, 20000, rem);
        std::fprintf(stderr, " board %d cells: %s\n", n, res == CoverSearch::Result::kYes ? "coverable" : res == CoverSearch::Result::kNo ? "NOT COVERABLE" : "unknown");
    }
    std::vector<Candidate> cands;
    // The weakest cell left by a placement: the fewest (weighted) placements that still cover a
    // required cell once it is laid.  A good placement leaves no cell that only a rare stone fits.
    std::vector<int> cellMark(size_t(n), 0);
    int markRound = 0;
    // Each placement's weight, and every cell's strength and count of placements of more than
    // one cell on the whole board; a placement then only takes away what the placements it
    // clashes with gave.
    std::vector<long> weight(moves.size(), 0);
    std::vector<long> baseStrength(size_t(n), 0);
    std::vector<int> baseShared(size_t(n), 0);
    for (size_t m = 0; m < moves.size(); ++m) {
        weight[m] = often[moves[m].type];
        for (int c : moves[m].cells) {
            baseStrength[size_t(c)] += weight[m];
            baseShared[size_t(c)] += moves[m].cells.size() > 1;
        }
    }
    std::vector<int> clashMark(moves.size(), 0);
    std::vector<long> strength(size_t(n), 0);
    // With `alone`, also the number of cells left that only a one-cell stone still fits: each
    // needs a stone of its own, and a board ending in many of them waits long for them.
    std::vector<int> shared(size_t(n), 0);
    auto weakestAfter = [&](const Move& laid, int xLimit = 1 << 30, int* alone = nullptr) -> long {
        ++markRound;
        for (int c : laid.cells) cellMark[size_t(c)] = markRound;
        strength = baseStrength;
        shared = baseShared;
        for (int c : laid.cells)
            for (int o : coverers[size_t(c)]) {
                if (clashMark[size_t(o)] == markRound) continue;
                clashMark[size_t(o)] = markRound;
                const Move& om = moves[size_t(o)];
                for (int oc : om.cells) {
                    strength[size_t(oc)] -= weight[size_t(o)];
                    shared[size_t(oc)] -= om.cells.size() > 1;
                }
            }
        long weakest = 1L << 40;
        if (alone) *alone = 0;
        for (int c = 0; c < n; ++c) {
            if (!required[size_t(c)] || cellMark[size_t(c)] == markRound) continue;
            if (alone && strength[size_t(c)] > 0 && shared[size_t(c)] == 0) ++*alone;
            if (scene.empty[size_t(c)].x < xLimit) weakest = std::min(weakest, strength[size_t(c)]);
        }
        return weakest == (1L << 40) ? 1L << 20 : weakest;
    };
    for (size_t i = 0; i < scene.bar.size(); ++i) {
        const Piece& p = scene.bar[i];
        if (p.kind != 0 || p.type < 0) continue;
        const std::vector<int> turns = rotations(t, p.type);
        for (size_t m = 0; m < moves.size(); ++m) {
            if (std::find(turns.begin(), turns.end(), moves[m].type) == turns.end()) continue;
            int left = 1 << 20;
            for (int c : moves[m].cells) left = std::min(left, scene.empty[size_t(c)].x);
            const long cells = long(moves[m].cells.size());
            // Strategery: the oldest cells first; else the place that leaves the strongest board,
            // in Revealer first the one leaving the fewest cells that only a one-cell stone fits
            // (its hammer cannot reopen the board around them; in Traditional it can, and there
            // this rule measured worse).
            long key = long(left) * 64 - cells;
            if (!strategery) {
                int alone = 0;
                const long weakest = weakestAfter(moves[m], 1 << 30, &alone);
                key = (mode == geometry::kRevealer ? long(alone) << 32 : 0) - weakest * 64 - cells;
            }
            cands.push_back({int(i), int(m), key});
        }
    }
    std::stable_sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    // The first candidate (a few tried per stone) that keeps the board coverable.
    std::vector<int> checked(scene.bar.size(), 0);
    int best = -1;
    // Late in a level, first a place after which the rest can be covered by the stones on the
    // bar and those still in the bag, each as often as it is there: what is left to lay then
    // comes before the bag is filled again.
    bool waitForBetter = false;
    if (!strategery && !coverLost && n <= 64) {
        // First with the stones of the bag that are likely to come within the next couple of
        // dozen deals (a rare stone deep in the bag comes too late), then with all of them.
        const std::map<int, int> inBag = stillInBag();
        int bagLeft = 0;
        for (const auto& [fam, count] : inBag) bagLeft += count;
        // With room on the bar, a place that needs a stone unlikely to come soon waits: the
        // next stones may do better.
        int onBarNow = 0, barEnd = 0;
        for (const Piece& p : scene.bar) {
            onBarNow += p.kind == 0;
            barEnd = std::max(barEnd, p.x + p.w);
        }
        const bool roomOnBar = onBarNow < 6 && barEnd < 600;
        // Horizons of 24 and 48 deals, then the whole bag (only when the bar is short of room).
        static const int kHorizon[3] = {24, 48, 1 << 20};
        for (int pass = 0; pass < (roomOnBar ? 1 : 3) && best < 0; ++pass) {
            std::map<int, int> supply;
            for (const auto& [fam, count] : inBag)
                supply[fam] = bagLeft <= kHorizon[pass] ? count : int(double(count) * kHorizon[pass] / bagLeft + 0.5);
            for (const Piece& p : scene.bar)
                if (p.kind == 0 && p.type >= 0) ++supply[familyOf(p.type)];
            std::map<int, int> index;
            std::vector<int> limit, family;
            for (const Move& m : moves) {
                const int fam = familyOf(m.type);
                auto it = index.find(fam);
                if (it == index.end()) {
                    it = index.emplace(fam, int(limit.size())).first;
                    limit.push_back(supply[fam]);
                }
                family.push_back(it->second);
            }
            std::vector<int> tried(scene.bar.size(), 0);
            for (size_t k = 0; k < cands.size() && best < 0; ++k) {
                const Candidate& c = cands[k];
                if (tried[size_t(c.piece)] >= 16) continue;
                ++tried[size_t(c.piece)];
                const Move& laid = moves[size_t(c.move)];
                std::vector<bool> gone(size_t(n), false);
                for (int cell : laid.cells) gone[size_t(cell)] = true;
                std::vector<Move> rest;
                std::vector<int> restFamily;
                for (size_t m = 0; m < moves.size(); ++m) {
                    bool clash = false;
                    for (int cell : moves[m].cells) clash = clash || gone[size_t(cell)];
                    if (clash) continue;
                    rest.push_back(moves[m]);
                    restFamily.push_back(family[m]);
                }
                std::vector<int> restLimit = limit;
                --restLimit[size_t(index[familyOf(laid.type)])];
                std::vector<bool> req = required;
                for (int cell : laid.cells) req[size_t(cell)] = false;
                CoverSearch search(n, req, rest, restFamily, restLimit);
                if (search.solve(5 * kCheckBudget) == CoverSearch::Result::kYes) {
                    if (debug)
                        std::fprintf(stderr, "  lay %s, the rest by the bar and the %s\n", t.identity(laid.type).c_str(),
                                     pass == 0 ? "stones soon to come" : pass == 1 ? "stones to come" : "bag");
                    best = int(k);
                }
            }
        }
        waitForBetter = best < 0 && roomOnBar;
    }
    if (best < 0 && !strategery && !coverLost && n <= 64 && !waitForBetter) {
        std::vector<int> counts;
        for (int type : types) counts.push_back(often[type]);
        std::sort(counts.begin(), counts.end());
        const int cut = counts.empty() ? 0 : counts[counts.size() / 2];
        std::vector<Move> common;
        for (const Move& m : moves)
            if (often[m.type] >= cut) common.push_back(m);
        std::vector<int> tried(scene.bar.size(), 0);
        for (size_t k = 0; k < cands.size() && best < 0; ++k) {
            const Candidate& c = cands[k];
            if (tried[size_t(c.piece)] >= 8) continue;
            ++tried[size_t(c.piece)];
            int remaining = 0;
            const std::vector<int>& taken = moves[size_t(c.move)].cells;
            if (coverable(n, required, common, taken, 5 * kCheckBudget, remaining) == CoverSearch::Result::kYes ||
                remaining == 0) {
                if (debug) std::fprintf(stderr, "  lay %s, the rest by common stones\n", t.identity(moves[size_t(c.move)].type).c_str());
                best = int(k);
            }
        }
    }
    // Strategery: the oldest cells have little time left, so they must be covered by the stones
    // on the bar; the rest may wait for any stone.  First a place after which that still holds.
    bool frontierServed = false;
    if (strategery && !coverLost) {
        std::map<int, int> onBar;
        for (const Piece& p : scene.bar)
            if (p.kind == 0 && p.type >= 0) ++onBar[familyOf(p.type)];
        const std::map<int, int> inBag = stillInBag();
        std::vector<bool> frontier(size_t(n), false);
        for (int c = 0; c < n; ++c) frontier[size_t(c)] = required[size_t(c)] && scene.empty[size_t(c)].x < minX + 90;
        // Whether the cells left after `taken` can be covered with the oldest ones taking only
        // stones of the bar, and (with `counted`) the others only stones of the bar or still in
        // the bag, as many as there are; without it, any stone.
        auto plan = [&](const std::vector<int>& taken, int usedFamily, bool counted) {
            std::vector<bool> gone(size_t(n), false);
            for (int c : taken) gone[size_t(c)] = true;
            std::map<std::pair<int, bool>, int> index;
            std::vector<int> limit;
            std::vector<Move> rest;
            std::vector<int> family;
            for (const Move& m : moves) {
                bool clash = false, front = false;
                for (int c : m.cells) {
                    clash = clash || gone[size_t(c)];
                    front = front || frontier[size_t(c)];
                }
                if (clash) continue;
                int f = -1;
                if (front || counted) {
                    const int fam = familyOf(m.type);
                    auto bag = inBag.find(fam);
                    const int have = onBar[fam] - (fam == usedFamily ? 1 : 0) + (front || bag == inBag.end() ? 0 : bag->second);
                    if (have <= 0) continue;
                    auto it = index.find({fam, front});
                    if (it == index.end()) {
                        it = index.emplace(std::make_pair(fam, front), int(limit.size())).first;
                        limit.push_back(have);
                    }
                    f = it->second;
                }
                rest.push_back(m);
                family.push_back(f);
            }
            std::vector<bool> req = required;
            for (int c : taken) req[size_t(c)] = false;
            CoverSearch search(n, req, rest, family, limit);
            return search.solve(kCheckBudget) == CoverSearch::Result::kYes;
        };
        for (int pass = 0; pass < 2 && best < 0; ++pass) {
            int tries = 0;
            for (size_t k = 0; k < cands.size() && best < 0 && tries < 40; ++k, ++tries) {
                const Candidate& c = cands[k];
                if (!leavesOrphan(moves[size_t(c.move)].cells) &&
                    plan(moves[size_t(c.move)].cells, familyOf(scene.bar[size_t(c.piece)].type), pass == 0)) {
                    best = int(k);
                    frontierServed = true;
                    if (debug)
                        std::fprintf(stderr, "  lay %s: the oldest cells served by the bar%s\n",
                                     t.identity(moves[size_t(c.move)].type).c_str(), pass == 0 ? ", the rest by the bag" : "");
                }
            }
        }
    }
    // Strategery, when the bar cannot serve the oldest cells: of the stones that cover the oldest
    // column, the one that leaves the cells near it easiest to fill.
    if (strategery && best < 0) {
        long bestKey = 0;
        for (size_t k = 0; k < cands.size(); ++k) {
            const Move& m = moves[size_t(cands[k].move)];
            int left = 1 << 30;
            for (int c : m.cells) left = std::min(left, scene.empty[size_t(c)].x);
            if (left >= minX + 40) continue;
            const long key = weakestAfter(m, minX + 150) * 64 + long(m.cells.size());
            if (best >= 0 && key <= bestKey) continue;
            if (!acceptableMove(m.cells, true)) continue;
            best = int(k);
            bestKey = key;
            frontierServed = true;
        }
        if (debug && best >= 0)
            std::fprintf(stderr, "  lay %s: the oldest column, the easiest cells left\n", t.identity(moves[size_t(cands[size_t(best)].move)].type).c_str());
    }
    for (size_t k = 0; k < cands.size() && best < 0 && !waitForBetter; ++k) {
        const Candidate& c = cands[k];
        if (checked[size_t(c.piece)] >= (strategery ? 40 : 6)) continue;
        ++checked[size_t(c.piece)];
        if (acceptableMove(moves[size_t(c.move)].cells, true)) {
            if (debug) std::fprintf(stderr, "  lay %s%s at x %d (leftmost cell %d)\n", t.identity(moves[size_t(c.move)].type).c_str(), coverLost ? " (cover lost)" : "", moves[size_t(c.move)].x, minX);
            best = int(k);
        }
    }
    // Strategery: the board moves only as stones are laid or discarded, and its oldest cells
    // come nearer the loss line with every one.  A stone that does not help them waits while the
    // discard can bring another (a discard moves the board less than a stone laid), however far
    // the oldest cells still are: the stones laid ahead of them only use up their room.
    // (Measured: holding back only when they were within 520 px of the left edge, seed 2 lost
    // level 15 five times; at any distance, seeds 1-3 win all 30 levels.)
    bool holdBack = false;
    std::vector<int> placesOf(scene.bar.size(), 0);
    for (const Candidate& c : cands) ++placesOf[size_t(c.piece)];
    if (strategery && best >= 0 && !frontierServed) {
        int left = 1 << 30;
        for (int c : moves[size_t(cands[size_t(best)].move)].cells) left = std::min(left, scene.empty[size_t(c)].x);
        holdBack = left > minX + 60;
    }
    auto layBest = [&] {
        const Candidate& c = cands[size_t(best)];
        const Move& m = moves[size_t(c.move)];
        if (layPiece(scene.bar[size_t(c.piece)], m.type, m.x, m.y, false)) ++report.stones;
        return true;
    };
    if (best >= 0 && !holdBack) return layBest();
    if (debug) {
        std::fprintf(stderr, "  no safe stone: %d cells, %zu moves, %zu candidates; bar:", n, moves.size(), cands.size());
        for (const Piece& p : scene.bar) std::fprintf(stderr, " %s", p.kind ? (p.kind == 3 ? "H" : "W") : t.identity(p.type).c_str());
        std::fprintf(stderr, "\n");
        if (n < 16) {
            for (const Cell& c : scene.empty) std::fprintf(stderr, "   cell fish %d at %d,%d\n", c.fish, c.x, c.y);
        }
    }
    int normals = 0, rightEdge = 0;
    const Piece* wand = nullptr;
    const Piece* hammer = nullptr;
    const Piece* useless = nullptr;
    for (const Piece& p : scene.bar) {
        rightEdge = std::max(rightEdge, p.x + p.w);
        if (p.kind == 4 && !wand) wand = &p;
        if (p.kind == 3 && !hammer) hammer = &p;
        if (p.kind == 0) {
            ++normals;
            // The stone with the fewest places, the oldest of those; never the one to lay.
            const size_t i = size_t(&p - scene.bar.data());
            if (best >= 0 && int(i) == cands[size_t(best)].piece) continue;
            if (!useless || placesOf[i] < placesOf[size_t(useless - scene.bar.data())]) useless = &p;
        }
    }
    // A wand where the cells it fills leave a coverable board.
    // Traditional keeps one wand for the last cells, which often only a rare stone fits: before
    // then a wand is used only when another one is on the bar.  (Measured: Revealer, whose
    // hammer cannot reopen the board, does better using its wands at once.)
    int wands = 0;
    for (const Piece& p : scene.bar) wands += p.kind == 4;
    const bool keepWand = mode == geometry::kTraditional && n > 12 && wands == 1 && !coverLost;
    if (wand && !keepWand) {
        int bestFill = 0, bx = 0, by = 0;
        long bestKey = 0;
        for (const Cell& cell : scene.empty) {
            Piece asPiece{cell.sprite, 0, -1, cell.x, cell.y, cell.w, cell.h};
            int cx = 0, cy = 0;
            if (!solidPoint(asPiece, cx, cy)) continue;
            std::vector<int> filled;
            for (int i = 0; i < n; ++i) {
                const Cell& o = scene.empty[size_t(i)];
                const double dx = o.x + o.w / 2.0 - cx, dy = o.y + o.h / 2.0 - cy;
                if (dx * dx + dy * dy <= kWandReach2) filled.push_back(i);
            }
            if (!acceptableMove(filled, true) && int(filled.size()) < n) continue;
            // Traditional and Revealer: the cells that stones fit least; Strategery: the oldest.
            long rarity = 0;
            for (int i : filled) rarity += 1000000L / (1 + coverCount[size_t(i)]);
            const long key = strategery ? -long(cell.x) * 64 + long(filled.size()) : rarity;
            if (bestFill == 0 || key > bestKey) {
                bestFill = int(filled.size());
                bestKey = key;
                bx = cx;
                by = cy;
            }
        }
        if (bestFill > 0) {
            int px = 0, py = 0;
            solidPoint(*wand, px, py);
            if (carryTo(px, py, bx, by)) ++report.wands;
            return true;
        }
    }
    // Late in a level, when no stone on the bar fits, every stone that is seen counts: the bar
    // is kept short so that more of them pass before it fills.
    const bool endgame = n <= 30;
    const bool crowded = normals >= 4 || rightEdge > 600 || endgame;
    // Traditional, late in a level: a hammer on a laid stone beside the holes, when the holes
    // and that stone's cells together can be covered by the stones on the bar.
    if (hammer && mode == geometry::kTraditional && n > 0 && n <= 12) {
        std::map<int, int> onBar;
        for (const Piece& p : scene.bar)
            if (p.kind == 0 && p.type >= 0) ++onBar[familyOf(p.type)];
        auto coveredByBar = [&](const std::vector<Cell>& cells) {
            const geometry::Placement board = boardOf(cells);
            std::vector<Move> ms = enumerateMoves(t, types, board, kSnap);
            std::map<int, int> index;
            std::vector<int> limit, family;
            std::vector<Move> usable;
            for (Move& m : ms) {
                const int fam = familyOf(m.type);
                if (onBar[fam] <= 0) continue;
                auto it = index.find(fam);
                if (it == index.end()) {
                    it = index.emplace(fam, int(limit.size())).first;
                    limit.push_back(onBar[fam]);
                }
                family.push_back(it->second);
                usable.push_back(std::move(m));
            }
            CoverSearch search(int(cells.size()), std::vector<bool>(cells.size(), true), usable, family, limit);
            return search.solve(20000) == CoverSearch::Result::kYes;
        };
        if (!coveredByBar(scene.empty)) {
            // The laid stone whose cells, with the holes beside them, the bar can fill: the most
            // holes so filled, then the smallest stone.
            const Piece* target = nullptr;
            size_t targetCells = 1000, targetHoles = 0;
            for (const Piece& laid : scene.other) {
                if (laid.type < 0 || laid.y + laid.h > kBarTop || laid.sprite == heldSprite()) continue;
                const geometry::StoneType* st = t.stone(laid.type);
                if (!st || st->cells.empty()) continue;
                std::vector<Cell> cells;
                for (const geometry::StoneCell& sc : st->cells) {
                    Cell c{laid.x + sc.dx, laid.y + sc.dy, sc.fishType, 0, 0, nullptr};
                    for (const Cell& hole : scene.empty)
                        if (hole.fish == sc.fishType) {
                            c.w = hole.w;
                            c.h = hole.h;
                        }
                    cells.push_back(c);
                }
                const size_t own = cells.size();
                for (const Cell& hole : scene.empty) {
                    bool near = false;
                    for (size_t k = 0; k < own; ++k) {
                        const int dx = hole.x - cells[k].x, dy = hole.y - cells[k].y;
                        near = near || dx * dx + dy * dy < 60 * 60;
                    }
                    if (near) cells.push_back(hole);
                }
                const size_t holes = cells.size() - own;
                if (holes == 0 || holes < targetHoles || (holes == targetHoles && own >= targetCells)) continue;
                if (coveredByBar(cells)) {
                    target = &laid;
                    targetCells = own;
                    targetHoles = holes;
                }
            }
            int px = 0, py = 0, vx = 0, vy = 0;
            if (target && solidPoint(*hammer, px, py) && solidPoint(*target, vx, vy)) {
                if (debug) std::fprintf(stderr, "  hammer on the laid %s at %d,%d\n", t.identity(target->type).c_str(), target->x, target->y);
                if (carryTo(px, py, vx, vy)) ++report.hammers;
                return true;
            }
        }
    }
    // A hammer on the oldest stone of no use (in Traditional kept for the holes of the end).
    int hammers = 0;
    for (const Piece& p : scene.bar) hammers += p.kind == 3;
    if (hammer && useless && crowded && mode != geometry::kStrategery &&
        !(mode == geometry::kTraditional && n <= 20 && hammers == 1)) {
        int px = 0, py = 0, vx = 0, vy = 0;
        solidPoint(*hammer, px, py);
        if (solidPoint(*useless, vx, vy)) {
            if (carryTo(px, py, vx, vy)) ++report.hammers;
            return true;
        }
    }
    // The discard takes the oldest stone (or a tool that found no use).
    const Piece* away = useless ? useless : (wand && crowded && !keepWand ? wand : (hammer && crowded ? hammer : nullptr));
    if (away && discardReady() && (crowded || strategery)) {
        int px = 0, py = 0, dx = 0, dy = 0;
        if (solidPoint(*away, px, py) && centreOf("Discard", dx, dy)) {
            click(px, py);
            if (heldSprite()) {
                click(dx, dy);
                if (!heldSprite()) ++report.discards;
            }
            return true;
        }
    }
    // A robot that has done nothing for long acts anyway (the board waits only so long).
    const bool stalled = tickCount - lastAction > 400;
    if (holdBack && away && !discardReady() && !stalled) return false;  // the board waits: so can the robot
    if (best >= 0) return layBest();
    // Nothing else to do: more stones, while the bar has room.
    if (!strategery && (waitForBetter ? normals < 5 : !endgame && normals < 3) && tickCount - lastFeed > 30 && rightEdge < 500) {
        int fx = 0, fy = 0;
        if (centreOf("bFeed", fx, fy)) {
            lastFeed = tickCount;
            const int before = number("Score");
            click(fx, fy);
            (void)before;
            ++report.feeds;
            return true;
        }
    }
    // In danger: the best place even if it may leave a hole.
    const bool danger = strategery ? minX < 300 || stalled : (rightEdge > 740 && normals >= 6);
    if (danger) {
        // Any place that is not sure to leave a hole.
        for (const Candidate& c : cands) {
            const Move& m = moves[size_t(c.move)];
            if (!acceptableMove(m.cells, false)) continue;
            if (debug) std::fprintf(stderr, "  danger: lay unchecked\n");
            if (layPiece(scene.bar[size_t(c.piece)], m.type, m.x, m.y, false)) ++report.stones;
            return true;
        }
    }
    return false;
}

bool Robot::actNaive(const Scene& scene, LevelReport& report) {
    if (heldSprite()) {
        dropHeld(report);
        return true;
    }
    if (scene.bar.empty() || scene.empty.empty()) return false;
    const geometry::LandTables& t = tables(land);
    const int n = int(scene.empty.size());
    // The board read as a page: row by row from the top, each row from the left (by the
    // cells' centres, so that shapes of one row read together).
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[size_t(i)] = i;
    auto centreY = [&](int i) { return 2 * scene.empty[size_t(i)].y + scene.empty[size_t(i)].h; };
    auto centreX = [&](int i) { return 2 * scene.empty[size_t(i)].x + scene.empty[size_t(i)].w; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (centreY(a) != centreY(b)) return centreY(a) < centreY(b);
        return centreX(a) < centreX(b);
    });
    std::vector<int> readAt(size_t(n), 0);
    for (int k = 0; k < n; ++k) readAt[size_t(order[size_t(k)])] = k;
    const geometry::Placement rule = boardOf(scene.empty);
    // Where a stone of this type first fits: the place whose first cell comes first in reading
    // order, in the turn reached with the fewest turns; -1 when it fits nowhere.
    auto firstPlace = [&](int type, Move& out) {
        const std::vector<Move> moves = enumerateMoves(t, rotations(t, type), rule, kSnap);
        long bestKey = -1;
        for (const Move& m : moves) {
            int first = n;
            for (int c : m.cells) first = std::min(first, readAt[size_t(c)]);
            const long key = long(first) * 64 + std::max(0, turnsBetween(t, type, m.type));
            if (bestKey < 0 || key < bestKey) {
                bestKey = key;
                out = m;
            }
        }
        return bestKey >= 0;
    };
    auto discard = [&](const Piece& p) {
        int px = 0, py = 0, dx = 0, dy = 0;
        if (!discardReady() || !solidPoint(p, px, py) || !centreOf("Discard", dx, dy)) return false;  // waits for the door
        click(px, py);
        if (heldSprite()) {
            click(dx, dy);
            if (!heldSprite()) ++report.discards;
        }
        return true;
    };
    const Piece& first = scene.bar.front();
    int px = 0, py = 0;
    if (first.kind == 4) {
        // A wand on the first empty cell.
        Piece cell{scene.empty[size_t(order[0])].sprite, 0, -1, scene.empty[size_t(order[0])].x, scene.empty[size_t(order[0])].y,
                   scene.empty[size_t(order[0])].w, scene.empty[size_t(order[0])].h};
        int cx = 0, cy = 0;
        if (solidPoint(first, px, py) && solidPoint(cell, cx, cy) && carryTo(px, py, cx, cy)) ++report.wands;
        return true;
    }
    if (first.kind == 3) {
        // A hammer on the first stone of the queue that fits nowhere; with none, it is of no
        // use and goes to the discard.
        for (size_t i = 1; i < scene.bar.size(); ++i) {
            const Piece& p = scene.bar[i];
            Move m;
            if (p.kind != 0 || p.type < 0 || firstPlace(p.type, m)) continue;
            int vx = 0, vy = 0;
            if (solidPoint(first, px, py) && solidPoint(p, vx, vy) && carryTo(px, py, vx, vy)) ++report.hammers;
            return true;
        }
        return discard(first);
    }
    if (first.type < 0) return false;
    Move m;
    if (firstPlace(first.type, m)) {
        if (debug) std::fprintf(stderr, "  naive: lay %s at %d,%d\n", t.identity(m.type).c_str(), m.x, m.y);
        if (layPiece(first, m.type, m.x, m.y, false)) ++report.stones;
        return true;
    }
    return discard(first);
}

bool Robot::actEnigma(const Scene& scene, LevelReport& report) {
    if (FishkaSprite* h = heldSprite()) {
        if (debug) std::fprintf(stderr, "  held %s at %d,%d mouse %d,%d\n", h->getImage()->nameRef().c_str(), h->getX(), h->getY(), mouseX, mouseY);
        click(400, 500);  // back into the tray
        planned = false;
        return true;
    }
    const geometry::LandTables& t = tables(land);
    if (!planned) {
        planned = true;
        useHints = false;
        plan.clear();
        // The tray: each stone picture with the count shown under it.
        std::vector<const Piece*> tray;
        for (const Piece& p : scene.bar)
            if (p.kind == 0 && p.type >= 0) tray.push_back(&p);
        std::vector<int> limit(tray.size(), 0);
        SpriteBase* named[] = {canvas.findSprite("Score"), canvas.findSprite("Level"), canvas.findSprite("TimePlayed")};
        const int count = canvas.getDrawingList() ? canvas.getDrawingList()->size() : 0;
        for (size_t i = 0; i < tray.size(); ++i) {
            const int cx = tray[i]->x + tray[i]->w / 2;
            int bestD = 1 << 30;
            for (int k = 0; k < count; ++k) {
                SpriteBase* b = canvas.spriteAtLayer(k);
                if (!b || !b->isVisible() || !b->instanceOf("NumberSprite")) continue;
                if (b == named[0] || b == named[1] || b == named[2]) continue;
                NumberSprite* num = static_cast<NumberSprite*>(b);
                if (num->getY() < kBarTop) continue;
                const int d = std::abs(num->getX() - cx);
                if (d < bestD) {
                    bestD = d;
                    limit[i] = num->getValue();
                }
            }
        }
        const geometry::Placement rule = boardOf(scene.empty);
        std::vector<Move> moves;
        std::vector<int> family;
        for (size_t i = 0; i < tray.size(); ++i) {
            if (limit[i] <= 0) continue;
            std::vector<Move> mine = enumerateMoves(t, rotations(t, tray[i]->type), rule, kSnap);
            for (Move& m : mine) {
                moves.push_back(std::move(m));
                family.push_back(int(i));
            }
        }
        const int n = int(scene.empty.size());
        CoverSearch search(n, std::vector<bool>(size_t(n), true), moves, family, limit);
        const CoverSearch::Result solved = search.solve(3000000);
        if (debug) {
            std::fprintf(stderr, "  plan: %zu tray, %zu moves, %d cells, result %d nodes %lld\n", tray.size(), moves.size(), n,
                         int(solved), (long long)search.nodes());
            for (size_t i = 0; i < tray.size(); ++i) std::fprintf(stderr, "   tray %d x%d\n", tray[i]->type, limit[i]);
        }
        if (solved == CoverSearch::Result::kYes) {
            for (int m : search.solution())
                plan.push_back({tray[size_t(family[size_t(m)])]->type, moves[size_t(m)].type, moves[size_t(m)].x,
                                moves[size_t(m)].y});
        } else {
            useHints = true;
        }
    }
    auto trayPiece = [&](int type) -> const Piece* {
        for (const Piece& p : scene.bar)
            if (p.kind == 0 && p.type == type) return &p;
        return nullptr;
    };
    if (!useHints) {
        if (plan.empty()) {
            planned = false;
            return false;
        }
        const PlanStep step = plan.front();
        const Piece* p = trayPiece(step.trayType);
        if (p && layPiece(*p, step.type, step.x, step.y, true)) {
            ++report.stones;
            plan.erase(plan.begin());
        } else {
            planned = false;  // something else happened: look again
        }
        return true;
    }
    // The hint shows a stone's picture where it goes.
    std::set<FishkaSprite*> before;
    for (const Piece& p : scene.other) before.insert(p.sprite);
    int hx = 0, hy = 0;
    if (!centreOf("bHint", hx, hy)) return false;
    click(hx, hy);
    ++report.hints;
    const Scene now = look();
    for (const Piece& g : now.other) {
        if (before.count(g.sprite) || g.type < 0) continue;
        for (const Piece& p : now.bar) {
            if (p.kind != 0 || p.type < 0) continue;
            const std::vector<int> turns = rotations(t, p.type);
            if (std::find(turns.begin(), turns.end(), g.type) == turns.end()) continue;
            if (layPiece(p, g.type, g.x, g.y, true)) ++report.stones;
            return true;
        }
    }
    return true;
}

// ---- playing -----------------------------------------------------------------------------------

void Robot::snapshot(const char* what) {
    // TESSELAR_ROBOT_SHOTS names a folder for pictures of the screen (PPM) at moments worth
    // seeing when a level goes wrong.
    const char* dir = std::getenv("TESSELAR_ROBOT_SHOTS");
    if (!dir || !*dir) return;
    char path[512];
    std::snprintf(path, sizeof path, "%s/m%d-l%02d-t%06lld-%s.ppm", dir, mode, level, static_cast<long long>(tickCount), what);
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P6 800 600 255\n");
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint32_t p = session.pixel(x, y);
            const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
}

Robot::Outcome Robot::playLevel(LevelReport& report, int64_t tickLimit) {
    const int startLevel = number("Level");
    level = startLevel;
    // Every game of a level starts with a full bag.
    inView.clear();
    dealtOf.clear();
    dealtInBag = 0;
    planned = false;
    plan.clear();
    lastSignature.clear();
    const int64_t start = tickCount;
    while (tickCount - start < tickLimit) {
        frames(1);
        ++report.ticks;
        if (shown("GameOver")) {
            snapshot("lost");
            return Outcome::kLost;
        }
        if (number("Level") != startLevel || shown("StartTraditional") || shown("MapScreen") || shown("trophy"))
            return Outcome::kWon;
        if (shown("Paused")) continue;
        report.score = number("Score");
        const Scene scene = look();
        if (scene.land > 0) land = scene.land;
        countDeals(scene);
        if (mode == geometry::kStrategery && tickCount - lastAction >= kPace) {
            // Nothing left to fill on screen: the board comes along only while "bScroll" is held.
            int open = 0;
            for (const Cell& c : scene.empty) open += c.x + c.w <= 700;
            int x = 0, y = 0;
            if (open == 0 && !heldSprite() && centreOf("bScroll", x, y)) {
                move(x, y);
                session.mouseDown(x, y);
                frames(10);
                report.ticks += 10;
                session.mouseUp(x, y);
                ++report.feeds;
                lastAction = tickCount;
                continue;
            }
        }
        if (scene.empty.empty()) continue;
        land = scene.land > 0 ? scene.land : land;
        // A new look only when the scene changed, or now and then.
        std::string sig = std::to_string(scene.empty.size()) + (discardReady() ? "o" : "c");
        for (const Piece& p : scene.bar) sig += "," + std::to_string(p.kind * 1000 + p.type);
        if (mode == geometry::kStrategery) {
            int minX = 1 << 30;
            for (const Cell& c : scene.empty) minX = std::min(minX, c.x);
            sig += "x" + std::to_string(minX / 40);
        }
        if (tickCount - lastAction < kPace) continue;
        if (sig == lastSignature && tickCount - lastDecision < 25) continue;
        lastSignature = sig;
        lastDecision = tickCount;
        if (debug)
            std::fprintf(stderr, "tick %lld level %d land %d empty %zu bar %zu other %zu sig %s\n", (long long)tickCount,
                         level, land, scene.empty.size(), scene.bar.size(), scene.other.size(), sig.c_str());
        // TESSELAR_ROBOT_SHOTS_FROM: pictures of play only from that level on.
        const char* from = std::getenv("TESSELAR_ROBOT_SHOTS_FROM");
        if (std::getenv("TESSELAR_ROBOT_SHOTS") && tickCount - lastShot >= 100 && (!from || level >= std::atoi(from))) {
            lastShot = tickCount;
            snapshot("play");
        }
        const bool acted = mode == geometry::kEnigma            ? actEnigma(scene, report)
                           : strategy == Strategy::kNaive ? actNaive(scene, report)
                                                          : actTimed(scene, report);
        if (acted) {
            lastSignature.clear();
            lastAction = tickCount;
        }
    }
    return Outcome::kGaveUp;
}

std::vector<LevelReport> Robot::playMode(int m, const Options& options) {
    std::vector<LevelReport> out;
    mode = m;
    strategy = options.strategy;
    int x = 0, y = 0;
    if (!centreOf(kStartButtons[m & 3], x, y)) return out;
    move(x, y);
    click(x, y);
    frames(1);
    for (;;) {
        // The map (when the game shows one) starts the level it offers.
        for (int i = 0; i < 3000 && shown("MapScreen"); ++i) {
            if (childCentre("MapScreen", "Start", x, y)) click(x, y);
            frames(1);
        }
        LevelReport r;
        r.mode = m;
        r.level = number("Level");
        Outcome o = Outcome::kLost;
        while (r.attempts < options.maxAttempts) {
            ++r.attempts;
            o = playLevel(r, options.tickLimit);
            if (o != Outcome::kLost) break;
            // The game-over dialog's "retry".
            for (int i = 0; i < 200 && !childCentre("GameOver", "retry", x, y); ++i) frames(1);
            if (r.attempts >= options.maxAttempts || !childCentre("GameOver", "retry", x, y)) break;
            click(x, y);
            frames(1);
        }
        r.won = o == Outcome::kWon;
        out.push_back(r);
        if (options.afterLevel) options.afterLevel(r);
        if (!r.won) return out;
        if (options.levels > 0 && int(out.size()) >= options.levels) return out;
        // What follows a won level: the next level, the map, or after the last one the trophy
        // room and the main menu.
        for (int i = 0; i < 5000; ++i) {
            if (shown("trophy") && childCentre("trophy", "bclosetrophy", x, y)) click(x, y);
            if (shown("StartTraditional") && !shown("trophy")) return out;
            if (shown("MapScreen")) break;
            if (number("Level") != r.level && !look().empty.empty()) break;
            frames(1);
        }
        if (r.level >= kLastLevel[m & 3] && shown("StartTraditional")) return out;
    }
}

}  // namespace robot
