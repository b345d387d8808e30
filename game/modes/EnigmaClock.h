#pragma once
// The Enigma puzzle clock: the puzzle's ticks (one per frame while playing) as the seconds of
// play they stand for, from the length of a frame in milliseconds (40: 25 ticks a second).
namespace enigma_clock {

// Whole seconds in `ticks` frames of `msPerTick` milliseconds; a length of 0 or less counts as
// the usual 40 ms, and negative tick counts as 0.
inline int seconds(int ticks, int msPerTick) {
    if (ticks <= 0) return 0;
    const long long ms = msPerTick > 0 ? msPerTick : 40;
    return int((long long)ticks * ms / 1000);
}

// The clock shows at least minutes and two digits of seconds ("0:57"): three digits.
constexpr int kClockDigits = 3;

}  // namespace enigma_clock
