/*
 * Runs a software mixer behind one AudioOutput. Samples are decoded whole into memory. Streams and
 * modules are decoded into per-stream rings by pump(), which a feeder thread calls for real-time
 * outputs and the fill function calls before each mix for the others. Public calls take api_ and
 * then mixLock_; the output's fill function takes mixLock_ for the mix, and decoding never holds
 * it. Playing sounds are named by handles that pack a per-voice serial above the voice index, so
 * restarting a voice makes its old handles stale. init must succeed before anything loads, and
 * close empties every table.
 */
#include "sound/SoundEngine.h"

#include <algorithm>  // std::clamp, std::min
#include <chrono>     // feeder period
#include <fstream>    // reading sound files

#include "sound/Decoder.h"
#include "sound/Format.h"
#include "sound/Mixer.h"
#include "sound/StreamBuffer.h"
#include "sound/WaveReader.h"

namespace sound {

namespace {

// Example: serial 5 on voice 3 gives the handle 5 << 7 | 3 = 643, and voiceOf splits it back with
// the low seven bits.
constexpr int kSerialShift = 7;               // handle = serial << 7 | voice
constexpr int kMaxVoices = 1 << kSerialShift;
// Serials are kept to 24 bits, so serial << 7 fits in 31 bits and every handle is a positive int.
constexpr uint32_t kSerialMask = (1u << 24) - 1;
constexpr uint32_t kPrefillFrames = 8192;     // decoded before a stream starts
constexpr int kDecodeChunk = 4096;

// The counter is shared by every engine in the process and starts at 1; 0 means no sound.
std::atomic<uint32_t> nextId{1};

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff len = in.tellg();
    // Empty files and files over 2^31 bytes are refused; a short read then makes the final check
    // false.
    if (len <= 0 || len > (std::streamoff(1) << 31)) return false;
    in.seekg(0, std::ios::beg);
    bytes.resize(size_t(len));
    in.read(reinterpret_cast<char*>(bytes.data()), len);
    return bool(in);
}

// Modules are left out, so loadSample and the stream openers refuse them; they come in through
// loadModule.
bool isSampleFormat(Format f) {
    return f == Format::Wave || f == Format::OggVorbis || f == Format::Mpeg;
}

}  // namespace

// pcm holds frames × channels interleaved samples; loopEnd defaults to the full length.
struct SoundEngine::Sample {
    std::vector<int16_t> pcm;
    int channels = 1;
    int rate = 0;
    uint32_t frames = 0;
    bool loop = false;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
};

struct SoundEngine::Stream {
    bool module = false;
    std::vector<uint8_t> owned;      // the file's bytes for streams opened from a file
    // Declared after owned, so it is destroyed before the bytes it reads from.
    std::unique_ptr<Decoder> decoder;
    std::unique_ptr<StreamBuffer> buffer;
    bool loop = false;
    bool repeatsItself = false;      // the decoder loops on its own (modules)
    bool feeding = false;            // playing: the pump keeps the ring filled
    bool decodeEnded = false;
    bool atStart = true;             // decoder has not been read since opening or rewinding
    uint64_t sinceRewind = 0;        // frames decoded since the last rewind
    int handle = -1;                 // channel handle of the current playing
    int volume = 255;                // modules: volume for every playing
};

SoundEngine::SoundEngine() = default;

SoundEngine::~SoundEngine() { close(); }

SoundId SoundEngine::newId() {
    SoundId id = nextId.fetch_add(1);
    // The fetch only yields 0 after the 32-bit counter wraps, and 0 is skipped so it keeps meaning
    // no sound.
    if (id == 0) id = nextId.fetch_add(1);
    return id;
}

void SoundEngine::setBufferLength(int milliseconds) { bufferMs_ = milliseconds; }

bool SoundEngine::init(std::unique_ptr<AudioOutput> output, int mixRate, int channels) {
    std::lock_guard<std::mutex> life(lifecycle_);
    if (isOpen()) return true;
    if (!output) return false;
    int rate = std::clamp(mixRate, 8000, 192000);
    // At most 124 channels, so together with the four module voices they fit in the handle's seven
    // voice bits.
    int count = std::clamp(channels, 1, kMaxVoices - kModuleVoices);
    int frames = kDefaultBufferFrames;
    // Example: 44100 Hz with 20 ms gives 882 frames, clamped to 256..16384; with no length set the
    // default 1024 stays.
    if (bufferMs_ > 0) frames = std::clamp(int(int64_t(rate) * bufferMs_ / 1000), 256, 16384);
    {
        std::lock_guard<std::mutex> api(api_);
        std::lock_guard<std::mutex> mix(mixLock_);
        mixRate_ = rate;
        channels_ = count;
        bufferFrames_ = frames;
        // The mixer exists before the output opens, because the output is handed a fill function
        // that renders through it.
        mixer_ = std::make_unique<Mixer>(rate, count + kModuleVoices);
        serials_.assign(size_t(count + kModuleVoices), 0);
    }
    bool realtime = output->realtime();
    // Real-time outputs get a fill that only mixes, and decoding moves to the feeder; the others
    // decode inside each fill.
    if (!output->open(rate, frames, realtime ? fillRealtime : fillPulled, this)) {
        std::lock_guard<std::mutex> api(api_);
        std::lock_guard<std::mutex> mix(mixLock_);
        mixer_.reset();
        return false;
    }
    output_ = std::move(output);
    // The open flag is set only once output_ is stored, so an open engine always has an output to
    // close.
    open_.store(true, std::memory_order_release);
    if (realtime) startFeeder();
    return true;
}

void SoundEngine::startFeeder() {
    // Returns at once if the feeder already runs, which lets switchOutput call it for every
    // real-time output.
    if (feeder_.joinable()) return;
    feederStop_ = false;
    feeder_ = std::thread([this] { feederLoop(); });
}

void SoundEngine::stopFeeder() {
    if (!feeder_.joinable()) return;
    {
        // The flag is set under the feeder lock, so a feeder between its check and its wait cannot
        // miss the wake-up.
        std::lock_guard<std::mutex> lock(feederLock_);
        feederStop_ = true;
    }
    feederWake_.notify_all();
    feeder_.join();
}

bool SoundEngine::switchOutput(std::unique_ptr<AudioOutput> output) {
    std::lock_guard<std::mutex> life(lifecycle_);
    if (!isOpen() || !output) return false;
    const bool realtime = output->realtime();
    // Both outputs may ask for frames for a moment: the fill functions take the mixer lock, so
    // the mix stays whole; the old output just hears part of it.
    if (!output->open(mixRate_, bufferFrames_, realtime ? fillRealtime : fillPulled, this)) return false;
    // The new output was opened at the same rate and buffer length, so the mixer, serials and
    // tables carry over untouched.
    std::unique_ptr<AudioOutput> old = std::move(output_);
    output_ = std::move(output);
    old->close();
    // The feeder follows the new output: it runs only for real-time outputs, whose fill functions
    // do not decode.
    if (realtime) startFeeder();
    else stopFeeder();
    return true;
}

void SoundEngine::close() {
    std::lock_guard<std::mutex> life(lifecycle_);
    if (!isOpen()) return;
    {
        std::lock_guard<std::mutex> api(api_);
        // Cleared under api_, so a load that re-checks isOpen under api_ after decoding either
        // registers before the tables are cleared or returns 0.
        open_.store(false, std::memory_order_release);
    }
    stopFeeder();
    // Closing the output waits for its callback; the callback takes only the mixer lock.
    output_->close();
    std::lock_guard<std::mutex> api(api_);
    {
        std::lock_guard<std::mutex> mix(mixLock_);
        mixer_.reset();
    }
    // The tables are cleared only after the mixer is gone, so no voice still points into freed pcm
    // or rings.
    samples_.clear();
    streams_.clear();
    output_.reset();
}

void SoundEngine::feederLoop() {
    // The feeder sleeps while the rings hold music: half the time the shortest ring still plays
    // (half, so that a stream played faster than its own rate is still fed in time), at most a
    // quarter of a second, and never less than a quarter of the output's buffer. With nothing to
    // feed it sleeps a second, or until a stream starts. An idle game with music then wakes it a
    // few times a second, not once every few milliseconds.
    const int shortest = std::clamp(int(int64_t(bufferFrames_) * 1000 / mixRate_ / 4), 5, 50);
    std::unique_lock<std::mutex> lock(feederLock_);
    while (!feederStop_) {
        // Cleared before the pump, so a stream started during the pump sets it again and the wait
        // below returns at once.
        feederKick_ = false;
        lock.unlock();
        const int left = pump();
        feederRounds_.fetch_add(1, std::memory_order_relaxed);
        lock.lock();
        // With the 1024-frame default at 48000 Hz the floor is 1024·1000/48000/4 = 5 ms. A ring
        // holding 3000 ms sleeps 250 ms, one holding 40 ms sleeps 20 ms, and none at all sleeps
        // 1000 ms.
        const int ms = left < 0 ? 1000 : std::clamp(left / 2, shortest, 250);
        feederWake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return feederStop_ || feederKick_; });
    }
}

void SoundEngine::fillRealtime(void* self, int16_t* out, int frames) {
    // Only mixes: on real-time outputs the feeder does the decoding.
    static_cast<SoundEngine*>(self)->mix(out, frames);
}

void SoundEngine::fillPulled(void* self, int16_t* out, int frames) {
    auto* engine = static_cast<SoundEngine*>(self);
    // Decodes on the output's own thread, taking api_ before the mix takes mixLock_, in the usual
    // order.
    engine->pump();
    engine->mix(out, frames);
}

void SoundEngine::mix(int16_t* out, int frames) {
    // out holds 2 × frames samples; while there is no mixer it gets silence.
    std::lock_guard<std::mutex> mix(mixLock_);
    if (mixer_)
        mixer_->render(out, frames);
    else
        std::fill(out, out + 2 * frames, int16_t(0));
}

// --- channel handles ----------------------------------------------------------------------

int SoundEngine::voiceOf(int channel) const {
    // Handle -1 and any handle whose serial no longer matches, or whose voice has ended, give -1.
    if (!mixer_ || channel < 0) return -1;
    int v = channel & (kMaxVoices - 1);
    uint32_t serial = uint32_t(channel) >> kSerialShift;
    if (v >= mixer_->voices() || serials_[size_t(v)] != serial || !mixer_->active(v)) return -1;
    return v;
}

int SoundEngine::handleFor(int voice) {
    // The serial grows by one within 24 bits and skips 0, the value every voice starts with, so a
    // handle never carries it.
    uint32_t serial = (serials_[size_t(voice)] + 1) & kSerialMask;
    if (serial == 0) serial = 1;
    serials_[size_t(voice)] = serial;
    return int((serial << kSerialShift) | uint32_t(voice));
}

int SoundEngine::freeVoice(int first, int last, int preferred) const {
    if (preferred >= 0) {
        // Masking accepts either a handle or a plain index, for example 643 picks voice 3. The
        // choice is used only inside [first, last) and when idle; otherwise the first idle voice
        // in the range is taken.
        int v = preferred & (kMaxVoices - 1);
        if (v >= first && v < last && !mixer_->active(v)) return v;
    }
    for (int v = first; v < last; ++v)
        if (!mixer_->active(v)) return v;
    return -1;
}

void SoundEngine::stopVoicesOf(const void* source) {
    // Voices are matched by the source pointer they read, since a sample or stream keeps no list
    // of its voices.
    std::lock_guard<std::mutex> mix(mixLock_);
    if (!mixer_) return;
    for (int v = 0; v < mixer_->voices(); ++v)
        if (mixer_->source(v) == source) mixer_->stop(v);
}

bool SoundEngine::stopChannel(int channel) {
    // The channel setters take api_ and then mixLock_, in the engine's lock order; the queries
    // below take only mixLock_.
    std::lock_guard<std::mutex> api(api_);
    std::lock_guard<std::mutex> mix(mixLock_);
    int v = voiceOf(channel);
    if (v < 0) return false;
    mixer_->stop(v);
    return true;
}

bool SoundEngine::setChannelPaused(int channel, bool paused) {
    std::lock_guard<std::mutex> api(api_);
    std::lock_guard<std::mutex> mix(mixLock_);
    int v = voiceOf(channel);
    if (v < 0) return false;
    mixer_->setPaused(v, paused);
    return true;
}

bool SoundEngine::isChannelPaused(int channel) const {
    std::lock_guard<std::mutex> mix(mixLock_);
    int v = voiceOf(channel);
    return v >= 0 && mixer_->paused(v);
}

bool SoundEngine::isChannelPlaying(int channel) const {
    std::lock_guard<std::mutex> mix(mixLock_);
    return voiceOf(channel) >= 0;
}

bool SoundEngine::setChannelVolume(int channel, int volume) {
    std::lock_guard<std::mutex> api(api_);
    std::lock_guard<std::mutex> mix(mixLock_);
    int v = voiceOf(channel);
    if (v < 0) return false;
    mixer_->setVolume(v, volume);
    return true;
}

int SoundEngine::channelVolume(int channel) const {
    std::lock_guard<std::mutex> mix(mixLock_);
    int v = voiceOf(channel);
    return v < 0 ? -1 : mixer_->volume(v);
}

bool SoundEngine::setChannelFrequency(int channel, int hz) {
    std::lock_guard<std::mutex> api(api_);
    std::lock_guard<std::mutex> mix(mixLock_);
    int v = voiceOf(channel);
    if (v < 0) return false;
    mixer_->setFrequency(v, hz);
    return true;
}

int SoundEngine::channelFrequency(int channel) const {
    std::lock_guard<std::mutex> mix(mixLock_);
    int v = voiceOf(channel);
    return v < 0 ? 0 : mixer_->frequency(v);
}

int64_t SoundEngine::channelPosition(int channel) const {
    std::lock_guard<std::mutex> mix(mixLock_);
    int v = voiceOf(channel);
    return v < 0 ? -1 : int64_t(mixer_->position(v));
}

void SoundEngine::setEffectsVolume(int volume) {
    std::lock_guard<std::mutex> mix(mixLock_);
    if (mixer_) mixer_->setEffectsVolume(volume);
}

int SoundEngine::effectsVolume() const {
    std::lock_guard<std::mutex> mix(mixLock_);
    return mixer_ ? mixer_->effectsVolume() : 0;
}

// --- samples ------------------------------------------------------------------------------

SoundId SoundEngine::loadSample(const uint8_t* data, size_t size) {
    // Decoding runs before any lock is taken; the engine state is touched only after the re-check
    // under api_ below.
    if (!isOpen() || !data) return 0;
    Format format = detectFormat(data, size);
    if (!isSampleFormat(format)) return 0;
    // Decoding happens outside the locks: it touches nothing of the engine.
    std::unique_ptr<Decoder> decoder = openDecoder(format, data, size, mixRate_);
    if (!decoder) return 0;
    auto sample = std::make_unique<Sample>();
    sample->channels = decoder->channels();
    sample->rate = decoder->rate();
    size_t ch = size_t(sample->channels);
    size_t frames = 0;
    for (;;) {
        // Checked before each chunk: once frames + 4096 would pass 2^26 the whole sample is
        // refused.
        if (frames + kDecodeChunk > kMaxSampleFrames) return 0;  // too long to hold whole
        // Grows by one chunk before each read; the final resize trims the unused tail.
        sample->pcm.resize((frames + kDecodeChunk) * ch);
        int got = decoder->read(sample->pcm.data() + frames * ch, kDecodeChunk);
        if (got <= 0) break;
        frames += size_t(got);
    }
    if (frames == 0) return 0;
    sample->pcm.resize(frames * ch);
    sample->pcm.shrink_to_fit();
    sample->frames = uint32_t(frames);
    sample->loopStart = 0;
    sample->loopEnd = sample->frames;
    if (format == Format::Wave) {
        WaveInfo info;
        // Loop points come only from WAV data, and only when their end lies within the decoded
        // frames.
        if (parseWave(data, size, info) && info.hasLoop && info.loopEnd <= sample->frames) {
            sample->loopStart = info.loopStart;
            sample->loopEnd = info.loopEnd;
        }
    }
    std::lock_guard<std::mutex> api(api_);
    // close may have run while decoding, so the sample is dropped instead of entering an emptied
    // table.
    if (!isOpen()) return 0;
    SoundId id = newId();
    samples_[id] = std::move(sample);
    return id;
}

SoundId SoundEngine::loadSampleFile(const std::string& path) {
    if (!isOpen()) return 0;
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) return 0;
    // The bytes are freed on return, since the sample holds its own decoded copy.
    return loadSample(bytes.data(), bytes.size());
}

void SoundEngine::freeSample(SoundId id) {
    std::lock_guard<std::mutex> api(api_);
    auto it = samples_.find(id);
    if (it == samples_.end()) return;
    // Voices are stopped before the erase, so the mixer never reads freed pcm.
    stopVoicesOf(it->second->pcm.data());
    samples_.erase(it);
}

bool SoundEngine::setSampleLoop(SoundId id, bool loop) {
    std::lock_guard<std::mutex> api(api_);
    auto it = samples_.find(id);
    if (it == samples_.end()) return false;
    // Kept for future plays, and pushed to every voice already playing this pcm.
    it->second->loop = loop;
    std::lock_guard<std::mutex> mix(mixLock_);
    for (int v = 0; v < mixer_->voices(); ++v)
        if (mixer_->source(v) == it->second->pcm.data()) mixer_->setLoop(v, loop);
    return true;
}

int SoundEngine::sampleFrequency(SoundId id) const {
    std::lock_guard<std::mutex> api(api_);
    auto it = samples_.find(id);
    return it == samples_.end() ? 0 : it->second->rate;
}

int SoundEngine::playSample(SoundId id, int channel) {
    std::lock_guard<std::mutex> api(api_);
    auto it = samples_.find(id);
    if (it == samples_.end() || !isOpen()) return -1;
    const Sample& s = *it->second;
    std::lock_guard<std::mutex> mix(mixLock_);
    // Samples share channels 0 .. channels_-1 with streams and start at full volume.
    int v = freeVoice(0, channels_, channel);
    if (v < 0) return -1;
    mixer_->startSample(v, s.pcm.data(), s.channels, s.frames, s.loop, s.loopStart, s.loopEnd,
                        s.rate, 255, false);
    return handleFor(v);
}

// --- streams and modules ------------------------------------------------------------------

SoundId SoundEngine::openStream(const uint8_t* data, size_t size) {
    // The caller's bytes are read in place, and nothing is decoded until playStream.
    if (!isOpen() || !data) return 0;
    Format format = detectFormat(data, size);
    if (!isSampleFormat(format)) return 0;
    auto stream = std::make_unique<Stream>();
    stream->decoder = openDecoder(format, data, size, mixRate_);
    if (!stream->decoder) return 0;
    // Each ring holds at most kStreamRingFrames frames at the decoder's channel count.
    stream->buffer = std::make_unique<StreamBuffer>(stream->decoder->channels(), kStreamRingFrames);
    std::lock_guard<std::mutex> api(api_);
    if (!isOpen()) return 0;
    SoundId id = newId();
    streams_[id] = std::move(stream);
    return id;
}

SoundId SoundEngine::openStreamFile(const std::string& path) {
    if (!isOpen()) return 0;
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) return 0;
    Format format = detectFormat(bytes.data(), bytes.size());
    if (!isSampleFormat(format)) return 0;
    auto stream = std::make_unique<Stream>();
    // The bytes move into the stream before the decoder opens, so the decoder reads the stream's
    // own copy.
    stream->owned = std::move(bytes);
    stream->decoder = openDecoder(format, stream->owned.data(), stream->owned.size(), mixRate_);
    if (!stream->decoder) return 0;
    stream->buffer = std::make_unique<StreamBuffer>(stream->decoder->channels(), kStreamRingFrames);
    std::lock_guard<std::mutex> api(api_);
    if (!isOpen()) return 0;
    SoundId id = newId();
    streams_[id] = std::move(stream);
    return id;
}

void SoundEngine::stopStreamVoice(Stream& s) {
    {
        std::lock_guard<std::mutex> mix(mixLock_);
        // Finds the voice by the stream's ring pointer. Clearing feeding afterwards makes pump
        // skip the stream.
        if (mixer_)
            for (int v = 0; v < mixer_->voices(); ++v)
                if (mixer_->source(v) == s.buffer.get()) mixer_->stop(v);
    }
    s.feeding = false;
    s.handle = -1;
}

void SoundEngine::fillStream(Stream& s, uint32_t limit) {
    StreamBuffer& buf = *s.buffer;
    // Decodes into the ring's contiguous writable span, at most one chunk at a time, until limit
    // frames are in, the ring is full or the data ends. Example: a limit of 8192 takes two
    // 4096-frame reads when there is room.
    while (limit > 0 && !s.decodeEnded) {
        uint32_t room = 0;
        int16_t* dst = buf.writeSpan(room);
        if (room == 0) break;
        int want = int(std::min<uint32_t>({room, limit, uint32_t(kDecodeChunk)}));
        int got = s.decoder->read(dst, want);
        s.atStart = false;
        if (got > 0) {
            buf.commit(uint32_t(got));
            limit -= uint32_t(got);
            s.sinceRewind += uint64_t(got);
            continue;
        }
        // The end of the data: go round again when looping (unless there was nothing to play).
        if (s.loop && !s.repeatsItself && s.sinceRewind > 0 && s.decoder->rewind()) {
            s.sinceRewind = 0;
            continue;
        }
        // Once ended, neither this loop nor pump decodes the stream again until startStream resets
        // it.
        s.decodeEnded = true;
        buf.markEnded();
    }
}

int SoundEngine::startStream(Stream& s, int first, int last, int preferred, int volume) {
    stopStreamVoice(s);
    // A stream never read since opening or rewinding needs no rewind; a failed rewind aborts the
    // start.
    if (!s.atStart && !s.decoder->rewind()) return -1;
    s.atStart = true;
    s.buffer->reset();
    s.decodeEnded = false;
    s.sinceRewind = 0;
    // setRepeat reports whether the decoder loops on its own, which decides whether fillStream
    // rewinds it.
    s.repeatsItself = s.decoder->setRepeat(s.loop);
    // The prefill runs before the mixer lock is taken, so the output is never held up by it.
    fillStream(s, kPrefillFrames);
    std::lock_guard<std::mutex> mix(mixLock_);
    int v = freeVoice(first, last, preferred);
    // With no free voice the ring stays filled, but feeding stays false, so pump leaves the stream
    // alone.
    if (v < 0) return -1;
    mixer_->startStream(v, s.buffer.get(), s.decoder->rate(), volume, true);
    s.feeding = true;
    s.handle = handleFor(v);
    {
        // (the API lock is held here; the feeder never takes it while holding its own lock)
        std::lock_guard<std::mutex> lock(feederLock_);
        // The kick wakes the feeder now, instead of after a sleep of up to a second, to top up the
        // short prefill.
        feederKick_ = true;
    }
    feederWake_.notify_all();
    return s.handle;
}

bool SoundEngine::setStreamLoop(SoundId id, bool loop) {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    // Modules always loop, so only non-module streams accept this.
    if (it == streams_.end() || it->second->module) return false;
    Stream& s = *it->second;
    s.loop = loop;
    // A decoder that repeats by itself learns at once; the others loop at their next end.
    if (!s.decodeEnded && s.repeatsItself) s.decoder->setRepeat(loop);
    return true;
}

int SoundEngine::streamFrequency(SoundId id) const {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    if (it == streams_.end() || it->second->module) return 0;
    return it->second->decoder->rate();
}

int SoundEngine::playStream(SoundId id, int channel) {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    if (it == streams_.end() || it->second->module || !isOpen()) return -1;
    // Streams use the same channel range as samples and start at full volume.
    return startStream(*it->second, 0, channels_, channel, 255);
}

bool SoundEngine::stopStream(SoundId id) {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    if (it == streams_.end() || it->second->module) return false;
    stopStreamVoice(*it->second);
    return true;
}

void SoundEngine::closeStream(SoundId id) {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    if (it == streams_.end() || it->second->module) return;
    stopStreamVoice(*it->second);
    streams_.erase(it);
}

SoundId SoundEngine::loadModule(const uint8_t* data, size_t size) {
    if (!isOpen() || !data) return 0;
    auto stream = std::make_unique<Stream>();
    stream->module = true;
    // Modules always loop, and their ring is always two channels wide.
    stream->loop = true;
    // libopenmpt keeps its own copy of the module: the bytes may go after this call.
    stream->decoder = openDecoder(Format::Module, data, size, mixRate_);
    if (!stream->decoder) return 0;
    stream->buffer = std::make_unique<StreamBuffer>(2, kStreamRingFrames);
    std::lock_guard<std::mutex> api(api_);
    if (!isOpen()) return 0;
    SoundId id = newId();
    streams_[id] = std::move(stream);
    return id;
}

SoundId SoundEngine::loadModuleFile(const std::string& path) {
    if (!isOpen()) return 0;
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) return 0;
    return loadModule(bytes.data(), bytes.size());
}

bool SoundEngine::playModule(SoundId id) {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    if (it == streams_.end() || !it->second->module || !isOpen()) return false;
    Stream& s = *it->second;
    // Modules take only the four voices above the sample channels and play at their own stored
    // volume, so at most four play at once.
    return startStream(s, channels_, channels_ + kModuleVoices, -1, s.volume) >= 0;
}

bool SoundEngine::stopModule(SoundId id) {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    if (it == streams_.end() || !it->second->module) return false;
    stopStreamVoice(*it->second);
    return true;
}

bool SoundEngine::setModulePaused(SoundId id, bool paused) {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    if (it == streams_.end() || !it->second->module) return false;
    std::lock_guard<std::mutex> mix(mixLock_);
    // The stored handle goes stale once the voice has ended or was reused, and then this returns
    // false.
    int v = voiceOf(it->second->handle);
    if (v < 0) return false;
    mixer_->setPaused(v, paused);
    return true;
}

bool SoundEngine::isModulePlaying(SoundId id) const {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    if (it == streams_.end() || !it->second->module) return false;
    std::lock_guard<std::mutex> mix(mixLock_);
    return voiceOf(it->second->handle) >= 0;
}

bool SoundEngine::isModulePaused(SoundId id) const {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    if (it == streams_.end() || !it->second->module) return false;
    std::lock_guard<std::mutex> mix(mixLock_);
    int v = voiceOf(it->second->handle);
    return v >= 0 && mixer_->paused(v);
}

bool SoundEngine::setModuleVolume(SoundId id, int volume) {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    if (it == streams_.end() || !it->second->module) return false;
    // The clamped volume is kept, so the next playModule starts at it too.
    it->second->volume = std::clamp(volume, 0, 255);
    std::lock_guard<std::mutex> mix(mixLock_);
    int v = voiceOf(it->second->handle);
    if (v >= 0) mixer_->setVolume(v, it->second->volume);
    return true;
}

void SoundEngine::freeModule(SoundId id) {
    std::lock_guard<std::mutex> api(api_);
    auto it = streams_.find(id);
    if (it == streams_.end() || !it->second->module) return;
    stopStreamVoice(*it->second);
    streams_.erase(it);
}

int SoundEngine::pump() {
    std::lock_guard<std::mutex> api(api_);
    // -1 once closed, so a feeder still running sleeps its longest.
    if (!isOpen()) return -1;
    int shortest = -1;
    for (auto& [id, stream] : streams_) {
        (void)id;
        if (!stream->feeding || stream->decodeEnded) continue;
        // Ask for up to a full ring; fillStream stops when the free space runs out.
        fillStream(*stream, kStreamRingFrames);
        if (stream->decodeEnded) continue;
        const StreamBuffer& buf = *stream->buffer;
        // Frames held are capacity minus free space; for example 16384 frames at 44100 Hz gives
        // 371 ms.
        const int64_t held = int64_t(buf.capacity()) - int64_t(buf.space());
        const int ms = int(held * 1000 / std::max(1, stream->decoder->rate()));
        // Streams that ended decoding are left out, so with only those the result is -1.
        if (shortest < 0 || ms < shortest) shortest = ms;
    }
    return shortest;
}

}  // namespace sound
