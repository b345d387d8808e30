#pragma once
// The playing screen's button bar across a pause.  Pausing swaps "Pause" for "Resume" and
// greys out the buttons that do nothing while paused; resuming must bring back exactly the
// bar that was shown before, whatever the mode: a button that was hidden stays hidden (a
// button shows itself when its state changes, so greying out is done without showing it), a
// button that was enabled is enabled again.
#include <vector>  // the remembered buttons

#include "core/Ref.h"               // buttons
#include "sprites/ButtonSprite.h"  // the bar's buttons


class PauseBar {
public:
    // Remembers each button as it stands now: shown or hidden, and its state (a hover look is
    // remembered as the look without the pointer).  Null entries are skipped.
    void remember(const std::vector<ButtonSprite*>& buttons);
    // Puts every remembered button back as it was and forgets them.  False when nothing was
    // remembered.
    bool restore();
    bool holds() const { return !saved.empty(); }
    void clear() { saved.clear(); }

    // Greys a button out without changing whether it is shown.
    static void disableInPlace(ButtonSprite* b);

private:
    struct Saved {
        Ref<ButtonSprite> button;
        bool visible = false;
        int state = 0;
    };
    std::vector<Saved> saved;
};
