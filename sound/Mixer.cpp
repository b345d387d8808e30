/*
 * Mixes every playing voice into a 32-bit stereo accumulator one block at a time, then saturates
 * the sums into 16-bit output. Sample voices read from memory and wrap at their loop. Stream
 * voices read from a StreamBuffer ring and release the frames they have passed. For each voice,
 * mixRun handles the stretches where both interpolation frames exist, and mixOne handles the final
 * frame, whose successor differs. Resetting a voice to Voice() is what frees it.
 */
#include "sound/Mixer.h"

#include <algorithm>  // std::clamp, std::min

#include "sound/StreamBuffer.h"

namespace sound {

namespace {

// Interpolated sample between frames a and b of one channel; frac is 15 bits.
// (b - a) * frac stays within int32: |b - a| <= 65535 and frac <= 32767.
inline int32_t lerp(int32_t a, int32_t b, int32_t frac) { return a + (((b - a) * frac) >> 15); }

// Mixes n output frames of a source with CH channels. Frames ip and ip + 1 are read: without
// RING the caller guarantees both exist; with RING indices wrap with `mask`.
template <int CH, bool RING>
uint64_t mixRun(int32_t* acc, int n, const int16_t* src, uint32_t mask, uint64_t pos,
                uint64_t step, int32_t g) {
    for (int i = 0; i < n; ++i) {
        uint64_t ip = pos >> 32;
        // These are the top 15 bits of the 32-bit fraction: a position halfway between two frames
        // (fraction 0x80000000) gives frac 16384.
        int32_t frac = int32_t((pos >> 17) & 0x7FFF);
        size_t a, b;
        if (RING) {
            a = size_t(ip & mask) * CH;
            b = size_t((ip + 1) & mask) * CH;
        } else {
            a = size_t(ip) * CH;
            b = a + CH;
        }
        int32_t l = lerp(src[a], src[b], frac);
        int32_t r = CH == 2 ? lerp(src[a + 1], src[b + 1], frac) : l;
        // g is Q15 and at most 32768, so l * g stays below 2^31 for any int16 l.
        acc[2 * i] += (l * g) >> 15;
        acc[2 * i + 1] += (r * g) >> 15;
        pos += step;
    }
    return pos;
}

// One output frame interpolating frame `a` towards frame `b` (given explicitly: the last frame
// of a sound, whose successor is the loop start or the frame itself).
inline void mixOne(int32_t* acc, const int16_t* fa, const int16_t* fb, int channels,
                   uint64_t pos, int32_t g) {
    int32_t frac = int32_t((pos >> 17) & 0x7FFF);
    int32_t l = lerp(fa[0], fb[0], frac);
    int32_t r = channels == 2 ? lerp(fa[1], fb[1], frac) : l;
    acc[0] += (l * g) >> 15;
    acc[1] += (r * g) >> 15;
}

// The step is the source frames per output frame in 32.32; 11025 Hz at a 22050 mixing rate gives
// 0x80000000, half a frame. rate_ is always positive, and the smallest step is still above zero.
uint64_t stepFor(int frequency, int rate) { return (uint64_t(frequency) << 32) / uint64_t(rate); }

}  // namespace

// A non-positive rate falls back to 22050 and a non-positive count to one voice. The accumulator
// holds exactly kBlock stereo frames.
Mixer::Mixer(int rate, int voices)
    : rate_(rate > 0 ? rate : 22050), voices_(size_t(voices > 0 ? voices : 1)), acc_(2 * kBlock) {}

void Mixer::startSample(int v, const int16_t* pcm, int channels, uint32_t frames, bool loop,
                        uint32_t loopStart, uint32_t loopEnd, int frequency, int volume,
                        bool music) {
    if (!valid(v)) return;
    Voice& voice = voices_[size_t(v)];
    // The voice is cleared before the arguments are checked, so bad input leaves it free rather
    // than half-set.
    voice = Voice();
    if (!pcm || frames == 0 || (channels != 1 && channels != 2)) return;
    voice.kind = Kind::Sample;
    voice.pcm = pcm;
    voice.channels = channels;
    voice.frames = frames;
    voice.loop = loop;
    // Loop points that are reversed, empty or beyond the sound mean the whole sound, for example
    // loopStart 10 and loopEnd 5.
    if (loopStart < loopEnd && loopEnd <= frames) {
        voice.loopStart = loopStart;
        voice.loopEnd = loopEnd;
    } else {
        voice.loopStart = 0;
        voice.loopEnd = frames;
    }
    voice.music = music;
    voice.volume = std::clamp(volume, 0, 255);
    // This must come after kind is set, because setFrequency ignores inactive voices.
    setFrequency(v, frequency);
}

void Mixer::startStream(int v, StreamBuffer* buffer, int frequency, int volume, bool music) {
    if (!valid(v)) return;
    Voice& voice = voices_[size_t(v)];
    voice = Voice();
    if (!buffer) return;
    voice.kind = Kind::Stream;
    voice.stream = buffer;
    voice.channels = buffer->channels();
    voice.music = music;
    voice.volume = std::clamp(volume, 0, 255);
    setFrequency(v, frequency);
}

void Mixer::stop(int v) {
    if (valid(v)) voices_[size_t(v)] = Voice();
}

bool Mixer::active(int v) const { return valid(v) && voices_[size_t(v)].kind != Kind::Free; }
bool Mixer::paused(int v) const { return active(v) && voices_[size_t(v)].paused; }

void Mixer::setPaused(int v, bool paused) {
    if (active(v)) voices_[size_t(v)].paused = paused;
}

void Mixer::setVolume(int v, int volume) {
    if (active(v)) voices_[size_t(v)].volume = std::clamp(volume, 0, 255);
}

int Mixer::volume(int v) const { return active(v) ? voices_[size_t(v)].volume : 0; }

void Mixer::setFrequency(int v, int hz) {
    if (!active(v)) return;
    Voice& voice = voices_[size_t(v)];
    voice.frequency = std::clamp(hz, kMinFrequency, kMaxFrequency);
    voice.step = stepFor(voice.frequency, rate_);
}

int Mixer::frequency(int v) const { return active(v) ? voices_[size_t(v)].frequency : 0; }

void Mixer::setLoop(int v, bool loop) {
    if (active(v) && voices_[size_t(v)].kind == Kind::Sample) voices_[size_t(v)].loop = loop;
}

uint64_t Mixer::position(int v) const { return active(v) ? voices_[size_t(v)].pos >> 32 : 0; }

const void* Mixer::source(int v) const {
    if (!active(v)) return nullptr;
    const Voice& voice = voices_[size_t(v)];
    return voice.kind == Kind::Sample ? static_cast<const void*>(voice.pcm) : voice.stream;
}

void Mixer::setEffectsVolume(int volume) { effectsVolume_ = std::clamp(volume, 0, 255); }

int32_t Mixer::gain(const Voice& voice) const {
    // Q15, rounded: 255 x 255 is unity (32768).
    int master = voice.music ? 255 : effectsVolume_;
    // The numerator adds half the divisor so the result rounds to nearest; volume 0 or master 0
    // gives gain 0.
    return int32_t((int64_t(voice.volume) * master * 32768 + (255 * 255) / 2) / (255 * 255));
}

void Mixer::mixSample(Voice& voice, int32_t* acc, int frames) {
    const int32_t g = gain(voice);
    const int ch = voice.channels;
    int done = 0;
    while (done < frames) {
        uint32_t end = voice.loop ? voice.loopEnd : voice.frames;
        uint64_t ip = voice.pos >> 32;
        if (ip >= end) {
            if (!voice.loop) {
                voice = Voice();  // played out: the voice is free again
                return;
            }
            // The overshoot past loopEnd is kept modulo the loop length. With a loop of 100..200
            // and a position at 205, over is 5 and the position becomes 105.
            uint64_t over = voice.pos - (uint64_t(voice.loopEnd) << 32);
            uint64_t span = uint64_t(voice.loopEnd - voice.loopStart) << 32;
            voice.pos = (uint64_t(voice.loopStart) << 32) + over % span;
            continue;
        }
        // Every position below `last` can interpolate with frame ip + 1, which lies inside the
        // playable range.
        uint64_t last = uint64_t(end - 1) << 32;  // from here on the next frame is not at ip + 1
        if (voice.pos < last) {
            // This is a ceiling division: the number of steps that start below `last`. At pos 0
            // with last at frame 3 and a step of one frame, fit is 3 (frames 0, 1 and 2). fit is
            // at least 1 here.
            uint64_t fit = (last - voice.pos + voice.step - 1) / voice.step;
            int n = int(std::min<uint64_t>(fit, uint64_t(frames - done)));
            if (ch == 2)
                voice.pos = mixRun<2, false>(acc + 2 * done, n, voice.pcm, 0, voice.pos, voice.step, g);
            else
                voice.pos = mixRun<1, false>(acc + 2 * done, n, voice.pcm, 0, voice.pos, voice.step, g);
            done += n;
        } else {
            // The final frame interpolates toward loopStart when looping; otherwise it
            // interpolates toward itself, which simply holds it.
            const int16_t* fa = voice.pcm + size_t(ip) * size_t(ch);
            const int16_t* fb = voice.loop ? voice.pcm + size_t(voice.loopStart) * size_t(ch) : fa;
            mixOne(acc + 2 * done, fa, fb, ch, voice.pos, g);
            voice.pos += voice.step;
            ++done;
        }
    }
}

void Mixer::mixStream(Voice& voice, int32_t* acc, int frames) {
    StreamBuffer& buf = *voice.stream;
    const int32_t g = gain(voice);
    const int ch = voice.channels;
    const int16_t* src = buf.frames();
    const uint32_t mask = buf.mask();
    int done = 0;
    while (done < frames) {
        // written() is compared with the absolute frame index ip, while the ring itself is indexed
        // through mask.
        uint64_t avail = buf.written();
        uint64_t ip = voice.pos >> 32;
        // Both ip and ip + 1 have been written, so a whole run can be mixed up to the last written
        // frame.
        if (ip + 1 < avail) {
            uint64_t last = (avail - 1) << 32;
            uint64_t fit = (last - voice.pos + voice.step - 1) / voice.step;
            int n = int(std::min<uint64_t>(fit, uint64_t(frames - done)));
            if (ch == 2)
                voice.pos = mixRun<2, true>(acc + 2 * done, n, src, mask, voice.pos, voice.step, g);
            else
                voice.pos = mixRun<1, true>(acc + 2 * done, n, src, mask, voice.pos, voice.step, g);
            done += n;
            continue;
        }
        // Fewer than two frames ahead: the stream is ending, or the decoder is late.
        bool ended = buf.ended();
        avail = buf.written();
        if (ip + 1 < avail) continue;  // more arrived meanwhile
        // The voice stays active with its position kept, and the next render resumes from there.
        if (!ended) break;            // underrun: the rest of this block stays silent
        if (ip >= avail) {
            voice = Voice();  // drained: the voice is free again
            return;
        }
        // Only the final frame is left; with no successor it interpolates with itself.
        const int16_t* fa = src + size_t(ip & mask) * size_t(ch);
        mixOne(acc + 2 * done, fa, fa, ch, voice.pos, g);
        voice.pos += voice.step;
        ++done;
    }
    uint64_t ip = voice.pos >> 32;
    uint64_t avail = buf.written();
    // Frames before ip are handed back so their ring space can be refilled. Frame ip stays,
    // because interpolation still needs it. The count is capped at written().
    buf.release(ip < avail ? ip : avail);
}

void Mixer::render(int16_t* out, int frames) {
    while (frames > 0) {
        // Each pass covers at most kBlock frames, since acc_ has room for no more.
        int n = std::min(frames, kBlock);
        int32_t* acc = acc_.data();
        std::fill(acc, acc + 2 * n, 0);
        for (Voice& voice : voices_) {
            // Paused voices neither advance nor add to the mix.
            if (voice.kind == Kind::Free || voice.paused) continue;
            if (voice.kind == Kind::Sample)
                mixSample(voice, acc, n);
            else
                mixStream(voice, acc, n);
        }
        // Saturating the sum: two voices at 30000 add to 60000, which becomes 32767.
        for (int i = 0; i < 2 * n; ++i) out[i] = int16_t(std::clamp(acc[i], -32768, 32767));
        out += 2 * n;
        frames -= n;
    }
}

}  // namespace sound
