#include "screens/OptionsSprite.h"

#include "core/Class.h"            // DEFINE_CREATABLE_CLASS
#include "resources/DataLoader.h"  // attachNames
#include "shell/Frame.h"           // full screen

DEFINE_CREATABLE_CLASS(OptionsSprite, DialogSprite)

namespace {

bool on(Sprite* s, int x, int y) { return s && s->isVisible() && s->getBounds().contains(x, y); }

}  // namespace

OptionsSprite::OptionsSprite() { musicClips.reserve(10); }
OptionsSprite::~OptionsSprite() = default;

void OptionsSprite::attachNames(DataLoader* loader) {
    DialogSprite::attachNames(loader);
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
}

void OptionsSprite::applySettings() {
    const int fx = clampVolume(effectsVolume());
    const int music = clampVolume(musicVolume());
    if (user) user->writeInt(String("VOLUMEFX"), fx);
    setEffectsVolume(fx);
    if (user) user->writeInt(String("VOLUMEMUSIC"), music);
    for (auto& clip : musicClips) clip->setVolume(music);
    if (user) user->writeInt(String("FULLSCREEN"), fullScreenMark && fullScreenMark->isVisible() ? 1 : 0);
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
        if (window && !window->isFullScreen()) window->setFullScreen(true, false);
    }
}

void OptionsSprite::startDrag(Sprite* knob, int trackLeft, int px) {
    dragKnob = knob;
    grabOffset = px - knob->getX();
    dragMin = trackLeft;
    dragMax = trackLeft + 255;
}

int OptionsSprite::hitButton(SpriteEvent* e) {
    clickedName = "";
    const int result = DialogSprite::hitButton(e);
    if (result == BUTTON) {
        if (clickedName.equalsIgnoreCase("bclose")) {
            applySettings();
            fadeOut();
        } else if (clickedName.equalsIgnoreCase("fullscreenhotspot")) {
            toggleFullScreen();
        }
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
        if (fxSample) fxSample->loop();
        return BUTTON;
    }
    if (on(musicKnob.get(), px, py)) {
        startDrag(musicKnob.get(), musicTrackLeft, px);
        if (musicPreview) musicPreview->loop();
        return BUTTON;
    }
    return result;
}

int OptionsSprite::dragX(SpriteEvent* e) const {
    int kx = e->x - x - grabOffset;
    if (kx < dragMin) kx = dragMin;
    if (kx > dragMax) kx = dragMax;
    return kx;
}

bool OptionsSprite::mouseMove(SpriteEvent* e) {
    if (!e) return false;
    if (dragKnob) {
        const int kx = dragX(e);
        dragKnob->moveTo(kx, dragKnob->getY());
        if (dragKnob == fxKnob.get()) {
            setEffectsVolume(kx - dragMin);
            if (fxSample && !fxSample->isPlaying()) fxSample->play();
        } else if (musicPreview) {
            musicPreview->setVolume(kx - dragMin);
        }
        return true;
    }
    const int px = e->x - x, py = e->y - y;
    const bool overControl = on(fullScreenMark.get(), px, py) || on(fxKnob.get(), px, py) || on(musicKnob.get(), px, py);
    const bool overButton = DialogSprite::mouseMove(e);
    return overControl || overButton;
}

bool OptionsSprite::mouseUp(SpriteEvent* e) {
    if (!dragKnob || !e) return false;
    const int kx = dragX(e);
    if (dragKnob == fxKnob.get()) {
        dragKnob->moveTo(kx, fxKnobY);
        setEffectsVolume(kx - dragMin);
        if (fxSample) fxSample->stop();
    } else {
        if (musicPreview) musicPreview->stop();
        dragKnob->moveTo(kx, musicKnobY);
        if (musicPreview) musicPreview->setVolume(kx - dragMin);
    }
    dragKnob = nullptr;
    return false;
}
