/*
 * Runs an options dialog with two volume sliders and a full-screen mark. The data gives each
 * slider's track left edge and knob row, and a volume is the knob's x minus its track's left edge,
 * 0 to 255. syncFromSettings places the knobs from the settings store and snapshots the state as
 * it opened; "bclose" writes the current state with applySettings, and "bcancel" restores the
 * snapshot. A knob press or a press on a track starts a drag that mouseMove follows and mouseUp
 * ends; the drag state lives in dragKnob, grabOffset, dragMin and dragMax.
 */
#include "screens/OptionsSprite.h"

#include <climits>  // INT_MIN

#include "core/Class.h"            // DEFINE_CREATABLE_CLASS
#include "resources/DataLoader.h"  // attachNames
#include "shell/Frame.h"           // full screen

DEFINE_CREATABLE_CLASS(OptionsSprite, DialogSprite)

namespace {

bool on(Sprite* s, int x, int y) { return s && s->isVisible() && s->getBounds().contains(x, y); }

// A stored "FULLSCREEN" that is not there.
constexpr int kAbsent = INT_MIN;

}  // namespace

// Room for ten music clips is set aside in advance.
OptionsSprite::OptionsSprite() { musicClips.reserve(10); }
OptionsSprite::~OptionsSprite() = default;

void OptionsSprite::attachNames(DataLoader* loader) {
    DialogSprite::attachNames(loader);
    // Without data the track positions stay unset and the knobs are not looked up.
    if (!loader || loader->getData().size() == 0) return;
    IntArray& data = loader->getData();
    fxTrackLeft = paramAt(data, 0);
    fxKnobY = paramAt(data, 1);
    musicTrackLeft = paramAt(data, 2);
    musicKnobY = paramAt(data, 3);
    fullScreenMark = Ref<Sprite>(findChild("bfullscreen"));
    fxKnob = Ref<Sprite>(findChild("butfxknob"));
    musicKnob = Ref<Sprite>(findChild("butmuknob"));
    Sprite* close = findChild("bclose");
    closeButton = Ref<ButtonSprite>(close && close->instanceOf("ButtonSprite") ? static_cast<ButtonSprite*>(close) : nullptr);
}

void OptionsSprite::addMusicClip(AudioClip* clip) {
    if (!clip) return;
    musicClips.push_back(Ref<AudioClip>(clip));
    // The most recently added clip becomes the one the music knob previews.
    musicPreview = Ref<AudioClip>(clip);
}

int OptionsSprite::effectsVolume() { return fxKnob ? fxKnob->getX() - fxTrackLeft : 0; }
int OptionsSprite::musicVolume() { return musicKnob ? musicKnob->getX() - musicTrackLeft : 0; }

void OptionsSprite::syncFromSettings() {
    if (user) {
        // A stored value off the track would put the knob beside it.
        if (musicKnob) musicKnob->moveTo(clampVolume(user->readInt(String("VOLUMEMUSIC"), 120)) + musicTrackLeft, musicKnobY);
        if (fxKnob) fxKnob->moveTo(clampVolume(user->readInt(String("VOLUMEFX"), 255)) + fxTrackLeft, fxKnobY);
    }
    if (window && fullScreenMark) fullScreenMark->setVisible(window->isFullScreen());
    openedFx = clampVolume(effectsVolume());
    openedMusic = clampVolume(musicVolume());
    openedClipVolumes.clear();
    for (auto& clip : musicClips) openedClipVolumes.push_back(clip->getVolume());
    // The snapshot for cancel: the volumes, each clip's own volume, the mark, and the stored flag
    // read with kAbsent as its default, so cancel can tell "not stored" from a real value.
    openedFullScreen = fullScreenMark && fullScreenMark->isVisible();
    openedStoredFullScreen = user ? user->readInt(String("FULLSCREEN"), kAbsent) : kAbsent;
}

void OptionsSprite::applySettings() {
    const int fx = clampVolume(effectsVolume());
    const int music = clampVolume(musicVolume());
    if (user) user->writeInt(String("VOLUMEFX"), fx);
    setEffectsVolume(fx);
    if (user) user->writeInt(String("VOLUMEMUSIC"), music);
    for (auto& clip : musicClips) clip->setVolume(music);
    // The mark's visibility is the full-screen choice that gets stored.
    if (user) user->writeInt(String("FULLSCREEN"), fullScreenMark && fullScreenMark->isVisible() ? 1 : 0);
}

void OptionsSprite::cancel() {
    if (dragKnob) {
        if (fxSample) fxSample->stop();
        if (musicPreview) musicPreview->stop();
        dragKnob = nullptr;
    }
    if (fxKnob) fxKnob->moveTo(openedFx + fxTrackLeft, fxKnobY);
    if (musicKnob) musicKnob->moveTo(openedMusic + musicTrackLeft, musicKnobY);
    setEffectsVolume(openedFx);
    for (size_t i = 0; i < musicClips.size(); ++i) {
        // A clip added after the snapshot has no saved volume and gets the opened music volume.
        const int v = i < openedClipVolumes.size() ? openedClipVolumes[i] : -1;
        musicClips[i]->setVolume(v >= 0 ? v : openedMusic);
    }
    if (fullScreenMark && fullScreenMark->isVisible() != openedFullScreen) {
        // toggleFullScreen writes "FULLSCREEN" itself, so the stored value is put back afterwards,
        // or deleted when none was stored at opening.
        toggleFullScreen();
        if (user) {
            if (openedStoredFullScreen != kAbsent) user->writeInt(String("FULLSCREEN"), openedStoredFullScreen);
            else user->deleteValue(String("FULLSCREEN"));
        }
    }
    fadeOut();
}

void OptionsSprite::toggleFullScreen() {
    if (fullScreenMark && fullScreenMark->isVisible()) {
        if (user) user->writeInt(String("FULLSCREEN"), 0);
        fullScreenMark->setVisible(false);
        // The player asked for a window: leave full screen whatever the display-mode flag says.
        if (window && window->isFullScreen()) window->setFullScreen(false, true);
    } else {
        if (user) user->writeInt(String("FULLSCREEN"), 1);
        if (fullScreenMark) fullScreenMark->setVisible(true);
        // The mark, not the window, decides which way this toggles.
        if (window && !window->isFullScreen()) window->setFullScreen(true, false);
    }
}

void OptionsSprite::startDrag(Sprite* knob, int trackLeft, int px) {
    dragKnob = knob;
    // grabOffset keeps the point of the knob that was pressed under the pointer while dragging.
    grabOffset = px - knob->getX();
    dragMin = trackLeft;
    // The knob may travel 255 pixels past the track's left edge, matching the 0 to 255 volume
    // range.
    dragMax = trackLeft + 255;
}

int OptionsSprite::hitButton(SpriteEvent* e) {
    // Clearing the name first keeps a name left by an earlier click from matching this one.
    clickedName = "";
    const int result = DialogSprite::hitButton(e);
    if (result == BUTTON) {
        if (clickedName.equalsIgnoreCase("bclose")) {
            applySettings();
            fadeOut();
        } else if (clickedName.equalsIgnoreCase("bcancel")) {
            cancel();
        } else if (clickedName.equalsIgnoreCase("fullscreenhotspot")) {
            toggleFullScreen();
        }
        // Any named button is taken as handled here, even one this dialog does not act on.
        return BUTTON;
    }
    // A hidden dialog's mark and knobs keep their places: clicks there are not for it.
    if (result == NOT_MINE || fadingOut) return result;
    const int px = e->x - x, py = e->y - y;
    if (on(fullScreenMark.get(), px, py)) {
        toggleFullScreen();
        return BUTTON;
    }
    if (on(fxKnob.get(), px, py)) {
        startDrag(fxKnob.get(), fxTrackLeft, px);
        // The sample loops for as long as the knob is held; mouseUp or cancel stops it.
        if (fxSample) fxSample->loop();
        return BUTTON;
    }
    if (on(musicKnob.get(), px, py)) {
        startDrag(musicKnob.get(), musicTrackLeft, px);
        if (musicPreview) musicPreview->loop();
        return BUTTON;
    }
    // A press on a track: the knob jumps under the pointer and is held by its middle.
    for (Sprite* knob : {fxKnob.get(), musicKnob.get()}) {
        const int left = knob == fxKnob.get() ? fxTrackLeft : musicTrackLeft;
        if (!knob || !knob->isVisible() || !trackArea(knob, left).contains(px, py)) continue;
        startDrag(knob, left, px);
        grabOffset = knob->getBounds().width / 2;
        dragTo(e);
        if (knob == fxKnob.get()) {
            if (fxSample) fxSample->loop();
        } else if (musicPreview) {
            musicPreview->loop();
        }
        return BUTTON;
    }
    return result;
}

Rectangle OptionsSprite::trackArea(Sprite* knob, int trackLeft) const {
    const Rectangle k = knob->getBounds();
    // The area covers the whole travel plus one knob width in the knob's row: a 20-pixel knob on a
    // track at 100 covers x 100 to 374.
    return Rectangle(trackLeft, k.y, 255 + k.width, k.height);
}

int OptionsSprite::dragX(SpriteEvent* e) const {
    // With dragMin 100, a pointer at local x 400 and grabOffset 10, the knob goes to 390, clamped
    // to 355.
    int kx = e->x - x - grabOffset;
    if (kx < dragMin) kx = dragMin;
    if (kx > dragMax) kx = dragMax;
    return kx;
}

void OptionsSprite::dragTo(SpriteEvent* e) {
    const int kx = dragX(e);
    dragKnob->moveTo(kx, dragKnob->getY());
    if (dragKnob == fxKnob.get()) {
        // Effects follow the knob while it moves, and the sample restarts whenever it has stopped.
        setEffectsVolume(kx - dragMin);
        if (fxSample && !fxSample->isPlaying()) fxSample->play();
    } else if (musicPreview) {
        musicPreview->setVolume(kx - dragMin);
    }
}

bool OptionsSprite::mouseMove(SpriteEvent* e) {
    if (!e) return false;
    if (dragKnob) {
        dragTo(e);
        return true;
    }
    const int px = e->x - x, py = e->y - y;
    const auto overTrack = [&](Sprite* knob, int left) {
        return knob && knob->isVisible() && trackArea(knob, left).contains(px, py);
    };
    const bool overControl = on(fullScreenMark.get(), px, py) || overTrack(fxKnob.get(), fxTrackLeft) ||
                             overTrack(musicKnob.get(), musicTrackLeft);
    // The base hover runs on every move outside a drag, so button highlights stay current even
    // over the controls.
    const bool overButton = DialogSprite::mouseMove(e);
    return overControl || overButton;
}

bool OptionsSprite::mouseUp(SpriteEvent* e) {
    if (!dragKnob || !e) return false;
    const int kx = dragX(e);
    if (dragKnob == fxKnob.get()) {
        // The knob is set back on its own row, whatever row it was dragged on.
        dragKnob->moveTo(kx, fxKnobY);
        setEffectsVolume(kx - dragMin);
        if (fxSample) fxSample->stop();
    } else {
        if (musicPreview) musicPreview->stop();
        dragKnob->moveTo(kx, musicKnobY);
        if (musicPreview) musicPreview->setVolume(kx - dragMin);
    }
    dragKnob = nullptr;
    // Ending a drag reports false, as does a release outside a drag.
    return false;
}
