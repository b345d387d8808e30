#pragma once
// The score as shown: it runs up to the real score in growing steps, slowing down so that it
// lands exactly on it.
class ScoreCounter {
public:
    // One tick towards `score`; returns the value to show.  Below the score: the step is halved
    // until it does not pass the score (at least 1), the shown value grows by it, and the next
    // step is step / 5 + step + 1.  At or above: the score itself, and the step starts at 1
    // again.
    int advance(int score) {
        if (shown < score) {
            while (step > 0 && shown + step > score) step /= 2;
            if (step == 0) step = 1;
            shown += step;
            step = step / 5 + step + 1;
        } else {
            shown = score;
            step = 1;
        }
        return shown;
    }
    // Shows `value` at once.
    void reset(int value) {
        shown = value;
        step = 1;
    }
    int getShown() const { return shown; }
    int getStep() const { return step; }

private:
    int shown = 0;
    int step = 1;
};
