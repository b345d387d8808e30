#pragma once
// The options dialog: two volume knobs (effects and music) dragged along their tracks (a press
// on a track moves its knob there), the full-screen switch, "bclose" (OK), which stores the
// volumes and fades the dialog out, and "bcancel" (Cancel, also the Escape key), which puts
// the volumes and the full-screen switch back as they were when the dialog opened.  A knob's x
// minus its track's left edge is the volume, 0 to 255.  The effects volume follows the knob at
// once; the music clips take the music volume when the dialog is closed with "bclose".
//
// Stored values: "VOLUMEFX", "VOLUMEMUSIC" (on "bclose") and "FULLSCREEN" (on every switch and
// on "bclose"; Cancel writes back the value it found).
#include <vector>

#include "audio/AudioClip.h"        // music clips, samples
#include "game/flow/ScreenLinks.h"  // the canvas's view of this screen
#include "core/Ref.h"               // children
#include "resources/User.h"         // the settings store
#include "sprites/ButtonSprite.h"   // "bclose"
#include "sprites/DialogSprite.h"   // base class

class Frame;

class OptionsSprite : public DialogSprite, public OptionsLink {
    DECLARE_CLASS(OptionsSprite)
public:
    OptionsSprite();
    ~OptionsSprite() override;

    // Keeps the name table; with a data list, the four track values (effects track left,
    // effects knob y, music track left, music knob y) and the children "bfullscreen",
    // "butfxknob", "butmuknob" and "bclose".
    void attachNames(DataLoader* loader) override;

    void setUser(User* u) override { user = Ref<User>(u); }
    // The frame that runs the game full screen or in a window.  Not counted: the frame owns
    // the canvas, which owns this dialog.
    void setWindow(Frame* frame) override { window = frame; }
    // Adds a music clip whose volume the dialog sets; the last one added is the preview played
    // while the music knob is dragged.
    void addMusicClip(AudioClip* clip) override;
    // The sound looped while the effects knob is dragged.
    void setEffectSample(AudioClip* clip) override { fxSample = Ref<AudioClip>(clip); }

    // Places the knobs at the stored volumes ("VOLUMEMUSIC" 120, "VOLUMEFX" 255 when absent)
    // and shows the full-screen mark when the game runs full screen.  What it finds is what
    // Cancel goes back to.
    void syncFromSettings() override;
    // Stores the knobs' volumes and the mark, sets the effects volume and every music clip's.
    void applySettings();
    // Cancel: ends a drag, puts the knobs, the effects volume, the music clips' volumes, the
    // full-screen switch and the stored "FULLSCREEN" back as syncFromSettings found them, and
    // fades the dialog out.  Nothing else is stored.
    void cancel() override;

    // "bclose" applies and fades out, "bcancel" cancels; the hot spot or the mark switches full
    // screen; a press on a knob starts dragging it, a press on a track moves the knob under
    // the pointer and drags it from there.  Other buttons are reported by name.
    int hitButton(SpriteEvent* e) override;
    // Drags the held knob; true while dragging or over a knob, the mark or a button.
    bool mouseMove(SpriteEvent* e) override;
    // Ends a drag; false.
    bool mouseUp(SpriteEvent* e) override;

    // Full screen on or off, as the mark shows: stores "FULLSCREEN" and switches the frame.
    void toggleFullScreen();

    int effectsVolume();  // the effects knob's volume
    int musicVolume();    // the music knob's volume
    bool isDragging() const { return dragKnob != nullptr; }
    Sprite* getEffectsKnob() const { return fxKnob.get(); }
    Sprite* getMusicKnob() const { return musicKnob.get(); }
    Sprite* getFullScreenMark() const { return fullScreenMark.get(); }
    int getEffectsTrackLeft() const { return fxTrackLeft; }
    int getMusicTrackLeft() const { return musicTrackLeft; }

private:
    static int clampVolume(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
    // The knob's x for the pointer at screen x, kept on the track.
    int dragX(SpriteEvent* e) const;
    void startDrag(Sprite* knob, int trackLeft, int px);
    // Moves the held knob for the pointer at screen x and sets the volume it controls.
    void dragTo(SpriteEvent* e);
    // The strip a knob slides over (dialog coordinates): its track, as high as the knob.
    Rectangle trackArea(Sprite* knob, int trackLeft) const;

    Ref<User> user;
    Frame* window = nullptr;
    Ref<Sprite> fxKnob, musicKnob, fullScreenMark;
    Ref<ButtonSprite> closeButton;
    int fxTrackLeft = 0, fxKnobY = 0, musicTrackLeft = 0, musicKnobY = 0;
    std::vector<Ref<AudioClip>> musicClips;
    Ref<AudioClip> musicPreview, fxSample;
    Sprite* dragKnob = nullptr;  // fxKnob or musicKnob while one is held
    int grabOffset = 0, dragMin = 0, dragMax = 0;
    // As the dialog was opened, for Cancel.
    int openedFx = 255, openedMusic = 120;
    std::vector<int> openedClipVolumes;  // per music clip, -1 when never set
    bool openedFullScreen = false;
    int openedStoredFullScreen = 0;  // "FULLSCREEN" as stored (INT_MIN: absent)
};
