/*
 * Carries out the board's rules on its slot table and slot sprites: the build methods append slots
 * and sprites side by side, placement() turns the sprites as they stand into spots for
 * geometry::Placement, and fitsAt, placeStone and removeStone take the sprite indices that rule
 * answers and update occupants and visibility. Slot table indices and sprite list indices agree
 * only while no Strategery slot is pending, so a sprite is mapped to its slot through its
 * slotIndex, not its list position. placeStone reads the anchor that fitsAt stores in entry.slot,
 * so fitsAt must run first.
 */
#include "game/board/Board.h"

#include "gfx/Image.h"  // cell image sizes

int Board::pointsFor(int cells) {
    // Indexed by cell count: a 3-cell stone gives kPoints[3] = 25, and counts of 6 and up skip the
    // table and give 200.
    static const int kPoints[] = {0, 5, 15, 25, 50, 100};
    if (cells <= 0) return 0;
    return cells < 6 ? kPoints[cells] : 200;
}

void Board::reset(int capacity) {
    // A negative capacity becomes 0, which makes both build loops stop before their first slot.
    slotCapacity = capacity < 0 ? 0 : capacity;
    slotTable.clear();
    sprites.clear();
    pending.clear();
    for (int t = 0; t < kTypeCount; ++t) trays[t] = toLay[t] = 0;
}

bool Board::slotPosition(int fish, int offX, int offY, int& x, int& y) const {
    return land.slotPosition(fish, offX, offY, x, y);
}

int Board::fishTypeOfSlot(int slot) const {
    if (slot < 0 || slot >= int(slotTable.size())) return 0;
    return land.fishTypeOf(slotTable[size_t(slot)].fish);
}

std::string Board::cellImageOfSlot(int slot) const { return land.cellImageName(fishTypeOfSlot(slot)); }

BoardSlot* Board::slotOf(const FishkaSprite* s) {
    // Goes by the sprite's own slotIndex, so it also works for sprites whose list position differs
    // from their slot index.
    if (!s || s->slotIndex < 0 || s->slotIndex >= int(slotTable.size())) return nullptr;
    return &slotTable[size_t(s->slotIndex)];
}

FishkaSprite* Board::addSlotSprite(int slot, double x, double y, const ImageSource& images) {
    if (slot < 0 || slot >= int(slotTable.size())) return nullptr;
    Ref<FishkaSprite> s = adopt(new FishkaSprite());
    Image* img = images ? images(cellImageOfSlot(slot)) : nullptr;
    s->setFrames(img, 1, 1);
    s->slotIndex = slot;
    s->group = slotTable[size_t(slot)].group;
    s->moveToExact(x, y);
    sprites.push_back(s);
    return s.get();
}

std::vector<FishkaSprite*> Board::buildFormation(int mode, const std::vector<geometry::FormationSlot>& list, int offX,
                                                 int offY, const ImageSource& images) {
    std::vector<FishkaSprite*> made;
    for (const geometry::FormationSlot& f : list) {
        // Checked before the push, so the table never grows past slotCapacity; slots beyond it are
        // dropped, not deferred.
        if (int(slotTable.size()) >= slotCapacity) break;
        int x = 0, y = 0;
        if (!slotPosition(f.fish, offX, offY, x, y)) continue;  // a cell nothing could fill
        // An unplaceable cell was skipped before getting an index, so the table has no gaps; the
        // new slot starts empty (-1).
        slotTable.push_back({-1, f.fish, f.group});
        const int index = int(slotTable.size()) - 1;
        // A pending slot keeps its table index but gets no sprite yet, so every later sprite sits
        // at a list position lower than its slot index.
        if (mode == geometry::kStrategery && x > kPendingRightX) {
            pending.push_back({double(x), double(y), index, f.group});
            continue;
        }
        // index is in range here, so the returned sprite is not null.
        FishkaSprite* s = addSlotSprite(index, x, y, images);
        if (mode == geometry::kStrategery) {
            // Slides in from the right.
            s->moveToExact(x + 300.0, y);
            s->setGlideTarget(x, 0);
        } else if (mode == geometry::kTraditional) {
            s->setBlend(0, 128, 128, 128);
            s->fadeTo(128, 40);
        }
        made.push_back(s);
    }
    return made;
}

std::vector<FishkaSprite*> Board::buildPuzzle(const std::vector<int>& fishes, int offX, int offY, const ImageSource& images) {
    std::vector<FishkaSprite*> made;
    for (int fish : fishes) {
        if (int(slotTable.size()) >= slotCapacity) break;
        int x = 0, y = 0;
        if (!slotPosition(fish, offX, offY, x, y)) continue;
        slotTable.push_back({-1, fish, 0});
        FishkaSprite* s = addSlotSprite(int(slotTable.size()) - 1, x, y, images);
        s->setBlend(0, 128, 128, 128);
        s->fadeTo(128, 20);
        made.push_back(s);
    }
    return made;
}

std::vector<geometry::Spot> Board::currentSpots() const {
    std::vector<geometry::Spot> spots;
    spots.reserve(sprites.size());
    for (const Ref<FishkaSprite>& s : sprites) {
        geometry::Spot p;
        // Truncated, so a sprite at x 100.7 gives a spot at x 100.
        p.x = int(s->getPosX());
        p.y = int(s->getPosY());
        p.width = s->getWidth();
        p.height = s->getHeight();
        const int slot = s->slotIndex;
        if (slot >= 0 && slot < int(slotTable.size())) {
            p.fishType = land.fishTypeOf(slotTable[size_t(slot)].fish);
            p.empty = slotTable[size_t(slot)].occupant == -1;
        } else {
            p.fishType = 0;  // matches no stone cell
            // Reported as not empty, so a sprite without a valid slot is not offered to the rule
            // as a cell to fill.
            p.empty = false;
        }
        spots.push_back(p);
    }
    return spots;
}

const geometry::Placement& Board::placement() const {
    std::vector<geometry::Spot> spots = currentSpots();
    const std::vector<geometry::Spot>& had = cache.spots();
    // Compared field by field with the spots cached last time; cache is mutable, so this const
    // method can rebuild it, and only a real change costs a rebuild.
    bool same = spots.size() == had.size();
    for (size_t i = 0; same && i < spots.size(); ++i) {
        const geometry::Spot &a = spots[i], &b = had[i];
        same = a.x == b.x && a.y == b.y && a.fishType == b.fishType && a.empty == b.empty && a.width == b.width &&
               a.height == b.height;
    }
    if (!same) cache.setSpots(std::move(spots));
    return cache;
}

bool Board::fitsAt(StoneEntry& entry, int snap) const {
    const geometry::StoneType* stone = land.stone(entry.type);
    if (!stone || !entry.sprite) return false;
    geometry::Fit fit =
        placement().fitsAt(*stone, int(entry.sprite->getPosX()), int(entry.sprite->getPosY()), snap);
    // A negative anchor means no fit, and entry.slot is left as it was.
    if (fit.anchor < 0) return false;
    entry.slot = fit.anchor;
    return true;
}

Board::Laid Board::placeStone(StoneEntry& entry, int mode) {
    Laid laid;
    const geometry::StoneType* stone = land.stone(entry.type);
    FishkaSprite* s = entry.sprite.get();
    // entry.slot is a sprite-list index from fitsAt, hence the bound against sprites rather than
    // slotTable; a failed check returns an empty, unscored Laid.
    if (!stone || !s || entry.slot < 0 || entry.slot >= int(sprites.size())) return laid;
    const geometry::Placement& rule = placement();
    // 1. The first cell exactly on the anchor slot.
    int sx = int(s->getPosX()), sy = int(s->getPosY());
    // The sprite is shifted by the aligned delta instead of being set to sx, sy, which keeps its
    // fraction: at 100.6, with align moving 100 to 104, it ends at 104.6.
    const int fromX = sx, fromY = sy;
    geometry::Placement::align(*stone, rule.spots()[size_t(entry.slot)], sx, sy);
    s->moveToExact(s->getPosX() + (sx - fromX), s->getPosY() + (sy - fromY));
    // A leftover glide target would carry the laid stone off its cells.
    if (s->getGlideTargetX() != 0 || s->getGlideTargetY() != 0) s->setGlideTarget(0, 0);
    // 2. Every empty slot under a cell is filled.
    for (int i : rule.cellsUnder(*stone, int(s->getPosX()), int(s->getPosY()))) {
        FishkaSprite* slotSprite = sprites[size_t(i)].get();
        BoardSlot* slot = slotOf(slotSprite);
        if (!slot) continue;
        // This matches what currentSpots will now report for the slot, so the next placement()
        // call finds no difference and skips the rebuild.
        cache.setEmpty(i, false);
        slotSprite->setVisible(false);
        slot->occupant = entry.type;
        s->group = slot->group;
        laid.covered.push_back(slotSprite);
    }
    if (mode == geometry::kRevealer && !laid.covered.empty()) {
        // The laid stone fades away and uncovers the picture (a fade needs a blend to change).
        if (!s->getBlend()) s->setBlend(128, 128, 128, 128);
        s->fadeTo(0, 15);
    }
    // 3. Enigma counts a tray type only as often as the puzzle holds it.
    if (mode == geometry::kEnigma && stillToLay(s->trayType) < 1) return laid;
    // 4. Counted.
    setStillToLay(s->trayType, stillToLay(s->trayType) - 1);
    s->laid = true;
    laid.scored = true;
    laid.points = pointsFor(int(stone->cells.size()));
    // 5. A flash that decays by itself.
    if (mode != geometry::kRevealer) s->setBlend(128, 225, 225, 225);
    return laid;
}

std::vector<FishkaSprite*> Board::removeStone(const StoneEntry& entry) {
    std::vector<FishkaSprite*> freed;
    const geometry::StoneType* stone = land.stone(entry.type);
    if (!stone || !entry.sprite) return freed;
    // The cell image size of each fish type: that of the first slot sprite of the type.
    const int types = int(land.fishTypes().size());
    // Sized types + 1 so the 1-based fish type indexes directly; index 0 is unused, and a type
    // with no sprite keeps size 0.
    std::vector<int> cellW(size_t(types) + 1, 0), cellH(size_t(types) + 1, 0);
    std::vector<char> seen(size_t(types) + 1, 0);
    for (const Ref<FishkaSprite>& sp : sprites) {
        const int t = fishTypeOfSlot(sp->slotIndex);
        if (t < 1 || t > types || seen[size_t(t)]) continue;
        seen[size_t(t)] = 1;
        cellW[size_t(t)] = sp->getWidth();
        cellH[size_t(t)] = sp->getHeight();
    }
    // Called only to bring cache up to date with the sprites before cache.remove works on it.
    placement();
    for (int i : cache.remove(*stone, int(entry.sprite->getPosX()), int(entry.sprite->getPosY()), cellW, cellH)) {
        FishkaSprite* slotSprite = sprites[size_t(i)].get();
        slotSprite->setVisible(true);
        if (BoardSlot* slot = slotOf(slotSprite)) slot->occupant = -1;
        freed.push_back(slotSprite);
    }
    return freed;
}

int Board::filledPercent() const {
    if (slotTable.empty()) return 100;
    size_t filled = 0;
    for (const BoardSlot& s : slotTable) filled += s.occupant != -1 ? 1 : 0;
    // Integer division rounds down: 2 of 3 slots filled gives 66.
    return int(filled * 100 / slotTable.size());
}

bool Board::complete() const {
    for (const BoardSlot& s : slotTable)
        if (s.occupant == -1) return false;
    return true;
}
