/*
 * Turns per-channel floating-point signals into file bytes in two formats: a RIFF WAVE with
 * interleaved little-endian 16-bit PCM built by hand, and an Ogg Vorbis stream built through
 * libvorbisenc and libogg. The WAV path writes the fixed 44-byte header with the byte helpers,
 * then every frame through toPcm16. The Ogg path sets up encoder, comment, analysis and stream
 * state, puts the three header packets on pages of their own, feeds the audio in chunks, then
 * signals end of stream and drains packets into pages. All of that state is cleared before a
 * normal return.
 */
#include "tools/contentgen/audio/Encoders.h"

#include <stdexcept>            // encoder failures
#include <vorbis/vorbisenc.h>   // Vorbis analysis and VBR set-up (build-time only)

namespace contentgen::audio {

namespace {
// Low byte first (little-endian), as RIFF needs: 0x1234 is written as 0x34, 0x12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
// Two little-endian halves, low half first, which gives a little-endian 32-bit value.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Copies exactly four characters and no terminator, so every tag passed must have at least four.
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

int16_t toPcm16(double v) {
    // The clamp is symmetric, so -32768 never appears; 1.2 gives 39320, which becomes 32767.
    long s = dsp::roundToLong(v * 32767.0);
    if (s > 32767) s = 32767;
    if (s < -32767) s = -32767;
    return static_cast<int16_t>(s);
}

std::vector<uint8_t> encodeWav(const std::vector<dsp::Signal>& channels, int rate) {
    uint32_t numChannels = static_cast<uint32_t>(channels.size());
    // The frame count comes from the first channel, and every other channel is read up to the same
    // index.
    uint32_t frames = channels.empty() ? 0 : static_cast<uint32_t>(channels[0].size());
    uint32_t dataBytes = frames * numChannels * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size excludes the first 8 bytes ("RIFF" and this field), so 44 - 8 = 36 plus the
    // data.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, numChannels);
    put32(out, static_cast<uint32_t>(rate));
    // Byte rate is rate times channels times 2 bytes; for 22050 Hz stereo that is 88200.
    put32(out, static_cast<uint32_t>(rate) * numChannels * 2);
    put16(out, numChannels * 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    // Frame-major order interleaves the channels: for stereo, left then right for each frame.
    for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < numChannels; ++c)
            put16(out, static_cast<uint16_t>(toPcm16(channels[c][i])));
    return out;
}

std::vector<uint8_t> encodeOgg(const std::vector<dsp::Signal>& channels, int rate, float quality,
                               uint32_t serial, const char* title) {
    int numChannels = static_cast<int>(channels.size());
    long frames = channels.empty() ? 0 : static_cast<long>(channels[0].size());
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Only vi exists at this point, so it alone is cleared before throwing.
    if (vorbis_encode_init_vbr(&vi, numChannels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder refused the settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial));

    std::vector<uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // The headers end on a page of their own, as decoders expect.
    while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);

    // Each pass hands over up to 1024 frames; 2500 frames go as 1024, 1024 and 452, and a later
    // pass with n = 0 writes the zero-length end marker.
    const long chunk = 1024;
    long pos = 0;
    bool ended = false;
    while (!ended) {
        long n = frames - pos < chunk ? frames - pos : chunk;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (int c = 0; c < numChannels; ++c)
                for (long i = 0; i < n; ++i)
                    buffer[c][i] = static_cast<float>(channels[c][pos + i]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        // Blocks go through analysis and the bitrate manager into packets; pageout emits only full
        // pages, so a pass can add no bytes.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    appendPage(out, page);
                    // The page carrying the end-of-stream flag is the last one, which stops the
                    // outer loop.
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // When the end has been marked but no end-of-stream page came out, a forced flush writes
        // the rest.
        if (n <= 0 && !ended) {
            // Everything has been handed over; flush whatever page remains.
            while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);
            ended = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace contentgen::audio
