/*
 * Opens a decoder for WAVE, Ogg Vorbis, MPEG audio or tracker modules over the caller's bytes,
 * which each decoder reads in place through a stored pointer, so the bytes must outlive it.
 * openDecoder chooses by format, and each decoder sets rate_ and channels_ while it opens. read
 * fills interleaved 16-bit frames and returns fewer than asked, or 0, at the end; rewind starts
 * the sound over. A WAVE file whose data is MPEG-encoded goes to the MPEG decoder over just its
 * data chunk.
 */
#include "sound/Decoder.h"

#include <algorithm>  // std::min
#include <cstdio>     // SEEK_SET...
#include <cstring>    // memcpy
#include <mutex>      // std::call_once
#include <vector>     // scratch buffers

#include <mpg123.h>
#include <libopenmpt/libopenmpt.h>
#include <vorbis/vorbisfile.h>

#include "sound/WaveReader.h"

namespace sound {

namespace {

// A null error pointer means the caller does not want the reason.
void setError(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// --- RIFF WAVE ------------------------------------------------------------------------------

class MpegDecoder;
std::unique_ptr<Decoder> openMpeg(const uint8_t* data, size_t size, std::string* error);

class WaveDecoder : public Decoder {
public:
    WaveDecoder(const uint8_t* data, const WaveInfo& info) : data_(data), info_(info) {
        rate_ = info.rate;
        channels_ = info.channels;
    }
    // Gives no more than the frames left; a zero or negative request returns 0 and leaves the
    // position unchanged.
    int read(int16_t* out, int frames) override {
        uint32_t left = info_.frames - pos_;
        uint32_t n = std::min<uint32_t>(left, frames > 0 ? uint32_t(frames) : 0);
        if (n) waveToPcm16(data_, info_, pos_, n, out);
        pos_ += n;
        return int(n);
    }
    bool rewind() override {
        pos_ = 0;
        return true;
    }

private:
    const uint8_t* data_;
    WaveInfo info_;
    uint32_t pos_ = 0;
};

std::unique_ptr<Decoder> openWave(const uint8_t* data, size_t size, std::string* error) {
    WaveInfo info;
    if (!parseWave(data, size, info, error)) return nullptr;
    if (info.encoding == WaveEncoding::Mpeg)
        return openMpeg(data + info.dataOffset, info.dataSize, error);
    return std::make_unique<WaveDecoder>(data, info);
}

// --- Ogg Vorbis -----------------------------------------------------------------------------

struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Counts whole items, as a stdio read does. Example: item size 4 with 10 bytes left copies 8 bytes
// and returns 2.
size_t memRead(void* ptr, size_t size, size_t nmemb, void* src) {
    MemoryFile* f = static_cast<MemoryFile*>(src);
    if (size == 0) return 0;
    size_t want = nmemb;
    size_t left = (f->size - f->pos) / size;
    if (want > left) want = left;
    std::memcpy(ptr, f->data + f->pos, want * size);
    f->pos += want * size;
    return want;
}

int memSeek(void* src, ogg_int64_t offset, int whence) {
    MemoryFile* f = static_cast<MemoryFile*>(src);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f->pos)
                       : whence == SEEK_END ? ogg_int64_t(f->size) : -1;
    if (base < 0) return -1;
    ogg_int64_t to = base + offset;
    // Seeking to exactly the end is allowed; before the start or past the end fails and leaves pos
    // unchanged.
    if (to < 0 || to > ogg_int64_t(f->size)) return -1;
    f->pos = size_t(to);
    return 0;
}

long memTell(void* src) { return long(static_cast<MemoryFile*>(src)->pos); }

// True when every Ogg page capture pattern in the bytes carries the serial number of the first
// one: a single logical stream. libvorbisfile (1.3.7) opens seekable data by bisecting for the
// links of a chained stream, and when a later link is damaged it returns from the bisection
// without freeing the serial number list it made for that link. Chained or mixed data is
// therefore opened without seeking, which never bisects and plays the links in order.
bool singleLogicalStream(const uint8_t* data, size_t size) {
    bool have = false;
    uint32_t first = 0;
    // Stops when fewer than 18 bytes remain, so the four serial-number bytes at offsets 14 to 17
    // of a page header are always in range; memchr searches only the starts that leave that much
    // room.
    for (size_t i = 0; i + 18 <= size; ++i) {
        const void* hit = std::memchr(data + i, 'O', size - 18 - i + 1);
        if (!hit) break;
        i = size_t(static_cast<const uint8_t*>(hit) - data);
        // A false match moves on one byte through the loop's ++i.
        if (std::memcmp(data + i, "OggS", 4) != 0) continue;
        const uint8_t* p = data + i + 14;
        // The page's stream serial number, read little-endian as the Ogg format stores it.
        const uint32_t serial = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        if (!have) {
            first = serial;
            have = true;
        } else if (serial != first) {
            return false;
        }
    }
    return true;
}

class VorbisDecoder : public Decoder {
public:
    VorbisDecoder(const uint8_t* data, size_t size) : file_{data, size, 0} {}
    ~VorbisDecoder() override {
        if (open_) ov_clear(&vf_);
    }
    bool open(std::string* error) {
        seekable_ = singleLogicalStream(file_.data, file_.size);
        // Without seek and tell callbacks, libvorbisfile reads the data as a non-seekable stream;
        // there is no close callback because the bytes belong to the caller.
        ov_callbacks cb{memRead, seekable_ ? memSeek : nullptr, nullptr, seekable_ ? memTell : nullptr};
        file_.pos = 0;
        if (ov_open_callbacks(&file_, &vf_, nullptr, 0, cb) != 0) {
            setError(error, "not a readable Ogg Vorbis stream");
            return false;
        }
        // Set before the format checks so the destructor clears a stream that opened but was
        // refused.
        open_ = true;
        vorbis_info* vi = ov_info(&vf_, -1);
        // Only mono or stereo at 1000 to 384000 Hz is accepted.
        if (!vi || vi->channels < 1 || vi->channels > 2 || vi->rate < 1000 || vi->rate > 384000) {
            setError(error, "unsupported Ogg Vorbis channel count or rate");
            return false;
        }
        rate_ = int(vi->rate);
        channels_ = vi->channels;
        return true;
    }
    int read(int16_t* out, int frames) override {
        if (ended_) return 0;
        int done = 0;
        while (done < frames) {
            int section = 0;
            // Asks for little-endian, signed 16-bit samples; the length is in bytes, two per
            // sample per channel.
            long bytes = ov_read(&vf_, reinterpret_cast<char*>(out + done * channels_),
                                 (frames - done) * channels_ * 2, 0, 2, 1, &section);
            if (bytes == OV_HOLE) continue;  // a gap in the data: go on after it
            if (bytes <= 0) {
                ended_ = true;
                break;
            }
            // A chained stream whose next link changes channels or rate ends here.
            vorbis_info* vi = ov_info(&vf_, section);
            if (!vi || vi->channels != channels_ || vi->rate != rate_) {
                ended_ = true;
                break;
            }
            // Bytes become frames. Example: 4096 bytes of stereo is 4096 / 4 = 1024 frames.
            done += int(bytes / (2 * channels_));
        }
        return done;
    }
    bool rewind() override {
        ended_ = false;
        // A PCM seek to the start, and if that fails a raw seek to the first byte.
        if (seekable_) return ov_pcm_seek(&vf_, 0) == 0 || ov_raw_seek(&vf_, 0) == 0;
        // Opened without seeking: start again from the first byte.
        if (open_) ov_clear(&vf_);
        // The old state is reset so open starts from a clean handle, with file_.pos set back to 0
        // inside open.
        vf_ = OggVorbis_File{};
        open_ = false;
        const int channels = channels_, rate = rate_;
        // The reopened stream must keep the rate and channel count callers already use; otherwise
        // the sound stays ended.
        if (open(nullptr) && channels_ == channels && rate_ == rate) return true;
        ended_ = true;
        return false;
    }

private:
    MemoryFile file_;
    OggVorbis_File vf_{};
    bool open_ = false;
    bool ended_ = false;
    bool seekable_ = true;
};

// --- MPEG audio -----------------------------------------------------------------------------

struct MpegIo {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

mpg123_ssize_t mpgRead(void* handle, void* buf, size_t count) {
    MpegIo* io = static_cast<MpegIo*>(handle);
    // Clamps to the bytes left, so a read at the end returns 0, which mpg123 treats as end of
    // data.
    size_t n = std::min(count, io->size - io->pos);
    std::memcpy(buf, io->data + io->pos, n);
    io->pos += n;
    return mpg123_ssize_t(n);
}

off_t mpgSeek(void* handle, off_t offset, int whence) {
    MpegIo* io = static_cast<MpegIo*>(handle);
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(io->pos)
                 : whence == SEEK_END ? off_t(io->size) : -1;
    if (base < 0) return -1;
    off_t to = base + offset;
    if (to < 0 || to > off_t(io->size)) return -1;
    io->pos = size_t(to);
    // mpg123's reader contract expects the new offset, not 0, on success.
    return to;
}

class MpegDecoder : public Decoder {
public:
    MpegDecoder(const uint8_t* data, size_t size) : io_{data, size, 0} {}
    ~MpegDecoder() override {
        if (mh_) {
            mpg123_close(mh_);
            mpg123_delete(mh_);
        }
    }
    bool open(std::string* error) {
        static std::once_flag once;
        // mpg123_init runs once per process, however many decoders are opened, from whatever
        // thread.
        std::call_once(once, [] { mpg123_init(); });
        int err = MPG123_OK;
        mh_ = mpg123_new(nullptr, &err);
        if (!mh_) {
            setError(error, "cannot create an MPEG decoder");
            return false;
        }
        mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // As far past leading junk as the format detection looks for the stream.
        mpg123_param(mh_, MPG123_RESYNC_LIMIT, long(kMpegJunkLimit), 0);
        // Only signed 16-bit mono or stereo at the listed rates may be chosen while the stream's
        // format is detected.
        mpg123_format_none(mh_);
        static const long rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
        for (long r : rates) mpg123_format(mh_, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // The replaced reader reads from io_; the cleanup callback is null because the bytes
        // belong to the caller.
        if (mpg123_replace_reader_handle(mh_, mpgRead, mpgSeek, nullptr) != MPG123_OK ||
            mpg123_open_handle(mh_, &io_) != MPG123_OK) {
            setError(error, "cannot open the MPEG data");
            return false;
        }
        long rate = 0;
        int channels = 0, encoding = 0;
        // Fails if no frame with an accepted format was found, or the channel count or rate is out
        // of range.
        if (mpg123_getformat(mh_, &rate, &channels, &encoding) != MPG123_OK || channels < 1 ||
            channels > 2 || rate < 1000) {
            setError(error, "no MPEG audio frames found");
            return false;
        }
        rate_ = int(rate);
        channels_ = channels;
        // From here on every frame comes out in this one format.
        mpg123_format_none(mh_);
        // Pinned to the detected rate and channel count; read ends the sound when mpg123 still
        // reports a new format that differs.
        mpg123_format(mh_, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);
        return true;
    }
    int read(int16_t* out, int frames) override {
        if (ended_) return 0;
        // The request in bytes: frames times channels times two bytes per sample.
        size_t want = size_t(frames) * size_t(channels_) * 2, done = 0;
        auto* bytes = reinterpret_cast<unsigned char*>(out);
        while (done < want) {
            size_t got = 0;
            int r = mpg123_read(mh_, bytes + done, want - done, &got);
            // Bytes delivered together with a format change or the end are kept before the result
            // code is examined.
            done += got;
            if (r == MPG123_NEW_FORMAT) {
                long rate = 0;
                int ch = 0, enc = 0;
                mpg123_getformat(mh_, &rate, &ch, &enc);
                if (rate != rate_ || ch != channels_) {
                    ended_ = true;
                    break;
                }
                continue;
            }
            if (r != MPG123_OK) {  // MPG123_DONE or an error: the sound ends
                ended_ = true;
                break;
            }
            // An OK result that delivered nothing is treated as the end, so the loop cannot spin.
            if (got == 0) {
                ended_ = true;
                break;
            }
        }
        // Only whole frames leave; a half frame at a broken end is dropped.
        return int(done / (size_t(channels_) * 2));
    }
    bool rewind() override {
        ended_ = false;
        // mpg123_seek returns the new offset, and a negative value on failure.
        return mpg123_seek(mh_, 0, SEEK_SET) >= 0;
    }

private:
    MpegIo io_;
    mpg123_handle* mh_ = nullptr;
    bool ended_ = false;
};

std::unique_ptr<Decoder> openMpeg(const uint8_t* data, size_t size, std::string* error) {
    auto dec = std::make_unique<MpegDecoder>(data, size);
    if (!dec->open(error)) return nullptr;
    return dec;
}

// --- Modules --------------------------------------------------------------------------------

class ModuleDecoder : public Decoder {
public:
    // The caller chooses the rendering rate; output is always stereo.
    explicit ModuleDecoder(int rate) {
        rate_ = rate;
        channels_ = 2;
    }
    ~ModuleDecoder() override {
        if (mod_) openmpt_module_destroy(mod_);
    }
    bool open(const uint8_t* data, size_t size, std::string* error) {
        int err = 0;
        const char* message = nullptr;
        mod_ = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                  openmpt_error_func_ignore, nullptr, &err,
                                                  &message, nullptr);
        if (!mod_) {
            setError(error, message ? std::string("module: ") + message : "not a module");
            // libopenmpt's message string is freed whether or not the open succeeded.
            if (message) openmpt_free_string(message);
            return false;
        }
        if (message) openmpt_free_string(message);
        // A repeat count of 0 plays the module once; setRepeat switches to -1, which repeats
        // forever.
        openmpt_module_set_repeat_count(mod_, 0);
        return true;
    }
    int read(int16_t* out, int frames) override {
        if (frames <= 0) return 0;
        // libopenmpt renders the module to interleaved stereo at rate_ and returns the frames
        // written, 0 at the end.
        return int(openmpt_module_read_interleaved_stereo(mod_, rate_, size_t(frames), out));
    }
    bool rewind() override {
        openmpt_module_set_position_seconds(mod_, 0.0);
        return true;
    }
    bool setRepeat(bool forever) override {
        openmpt_module_set_repeat_count(mod_, forever ? -1 : 0);
        return true;
    }

private:
    openmpt_module* mod_ = nullptr;
};

}  // namespace

std::unique_ptr<Decoder> openDecoder(Format format, const uint8_t* data, size_t size,
                                     int moduleRate, std::string* error) {
    // Null or empty data is refused before any decoder is made.
    if (!data || size == 0) {
        setError(error, "no data");
        return nullptr;
    }
    switch (format) {
        case Format::Wave:
            return openWave(data, size, error);
        case Format::OggVorbis: {
            auto dec = std::make_unique<VorbisDecoder>(data, size);
            if (!dec->open(error)) return nullptr;
            return dec;
        }
        case Format::Mpeg:
            return openMpeg(data, size, error);
        case Format::Module: {
            // Only module rendering rates from 8000 to 192000 Hz are accepted; the other formats
            // ignore moduleRate.
            if (moduleRate < 8000 || moduleRate > 192000) {
                setError(error, "bad module rendering rate");
                return nullptr;
            }
            auto dec = std::make_unique<ModuleDecoder>(moduleRate);
            if (!dec->open(data, size, error)) return nullptr;
            return dec;
        }
        case Format::Unknown:
            break;
    }
    // Format::Unknown, or any value outside the switch, ends here.
    setError(error, "unknown sound format");
    return nullptr;
}

}  // namespace sound
