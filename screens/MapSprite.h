#pragma once
// The map of one game mode: a background per mode, six land stamps, up to 36 level markers,
// the ring on the level in hand, "Back" and "Start".  The player picks a reached marker, a
// reached land's stamp, or presses "Start" (the reached level); the canvas then reads
// getSelectedLevel.  After the last level of a land (or any level that leads to the map) the
// map plays the advance: the next land's stamp fades in, its markers pop up one every 7
// frames, and the ring glides to the next level; the canvas starts that level once
// isAdvanceEnding turns true.
//
// The reached level of a mode is "SOMEBODY\MODE<m>\HIGHESTLVL" of the settings store (1 when
// absent), capped at the mode's level count.
#include "audio/AudioClip.h"        // sounds
#include "core/Ref.h"               // children
#include "resources/User.h"         // the settings store
#include "sprites/AnimateSprite.h"  // markers, ring
#include "sprites/ButtonSprite.h"   // "Back", "Start"
#include "sprites/DialogSprite.h"   // base class

class MapSprite : public DialogSprite {
    DECLARE_CLASS(MapSprite)
public:
    static constexpr int kLands = 6;
    static constexpr int kMarkers = 36;

    MapSprite();
    ~MapSprite() override;

    // Keeps the name table; finds "Back", "Start", "IconSelected", "Level1"..."Level36" and
    // "Stamp1"..."Stamp6" (hiding markers and stamps); loads the three sounds; "ModeNames"
    // shows its map frame.
    void attachNames(DataLoader* loader) override;
    bool isEnabledDialog() override { return false; }

    void setUser(User* u) { user = Ref<User>(u); }
    // Lays the map out for a mode (0 to 3): background, stamps in the mode's places and land
    // order, reached markers, the not-yet-reached markers of the current land, the ring on the
    // reached level; "Start" will start the reached level.
    void showForMode(int mode);
    // Starts the advance after level completedLevel (1-based) was won; the next level becomes
    // the selected one.  "Back" and "Start" hide until the map is laid out again.
    void startAdvance(int completedLevel);
    // The advance has fewer than 15 frames to go (or none runs).
    bool isAdvanceEnding() const { return countdown < 15; }
    bool isAdvancing() const { return countdown > 0; }

    // The advance step, then the dialog's.
    bool tick(int frame, Rectangle& out, Region* region) override;
    // "Back" and "Start" hide the map and are reported; outside an advance, a reached marker or
    // the stamp of a reached land selects its level, hides the map and reports "Start".
    int hitButton(SpriteEvent* e) override;
    // The hover routing; also true over a reached marker (outside an advance).
    bool mouseMove(SpriteEvent* e) override;

    int getSelectedLevel() const { return selectedLevel; }
    int getMode() const { return mode; }
    int getPerLand() const { return perLand; }
    int getCountdown() const { return countdown; }
    // The reached level of the shown mode, capped.
    int reachedLevel() const;
    // Marker n (1...36), the stamp of land (0...5) for the shown mode, the ring (lent, or null).
    AnimateSprite* marker(int n) const { return n >= 1 && n <= kMarkers ? markers[n - 1].get() : nullptr; }
    Sprite* stampOfLand(int land) const { return land >= 0 && land < kLands ? stamps[land].get() : nullptr; }
    AnimateSprite* getRing() const { return ring.get(); }
    AudioClip* getPopSound() const { return popSound.get(); }
    AudioClip* getNewStampSound() const { return newStampSound.get(); }
    AudioClip* getMoveSound() const { return moveSound.get(); }

    // The marker frame of the not-yet-reached levels of the current land in a mode.
    static int notReachedFrame(int mode);
    static constexpr int kReachedFrame = 4;

private:
    static int perLandOf(int mode) { return mode == 1 ? 6 : 5; }
    void ringOn(int level);
    // Selects a level by a click: hides the map, reports "Start", moves the ring there and
    // hides the markers after it.
    int choose(int level);
    static void play(AudioClip* clip) {
        if (clip) clip->play();
    }

    Ref<ButtonSprite> backButton, startButton;
    Ref<AnimateSprite> ring;
    Ref<Sprite> stampByNumber[kLands];  // "Stamp1"..."Stamp6"
    Ref<Sprite> stamps[kLands];         // by land for the shown mode
    Ref<AnimateSprite> markers[kMarkers];
    Ref<AudioClip> popSound, newStampSound, moveSound;
    Ref<User> user;
    int perLand = 5;
    int selectedLevel = 1;
    int mode = 0;
    int countdown = 0;
    int targetIndex = 0;
    int tickCount = 0;
};
