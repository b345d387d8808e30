/*
 * Turns a written score into a Scream Tracker 3 module. chords() sets the piece's length and sizes
 * a grid of cells, one row per tracker row and one column per channel. The layer methods then
 * write notes, volumes and volume-slide commands into that grid, working from the chords and from
 * note or rhythm texts. build() cuts the grid into four-bar patterns. Every write goes through
 * cell(), which throws outside the grid, so chords() must run before any layer. Sample numbers
 * follow the order in which layers first use each instrument, and build() emits the samples in
 * that order.
 */
#include "tools/contentgen/audio/Composer.h"

#include <sstream>    // splitting score texts
#include <stdexcept>  // score errors
#include "tools/contentgen/audio/Dsp.h"  // rounding

namespace contentgen::audio {

namespace {

// Splits on whitespace. Blank text gives no words, so the calling layer writes nothing.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Reads a note name at `pos` and leaves `pos` just after the letter and any accidental, so the
// caller can read the octave from there. The result is a pitch class from 0 to 11, with C as 0.
int pitchClass(const std::string& s, size_t& pos) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    // OR-ing with 0x20 lowercases the letter, so "E5" reads like "e5".
    char c = static_cast<char>(s[pos] | 0x20);
    if (c < 'a' || c > 'g') throw std::invalid_argument("bad note name: " + s);
    int pc = base[c - 'a'];
    ++pos;
    if (pos < s.size() && s[pos] == '#') {
        ++pc;
        ++pos;
    } else if (pos + 1 < s.size() && s[pos] == 'b' && s[pos + 1] >= '0' && s[pos + 1] <= '9') {
        --pc;  // "bb4" is B flat, "b4" is B
        ++pos;
    }
    // Wraps a flattened C (-1) round to 11.
    return (pc + 12) % 12;
}

// Example: "F#m" gives root 5 + 1 = 6 and intervals {0, 3, 7}. Any symbol that is empty or does
// not start with an upper-case A to G throws.
Composer::Chord parseChord(const std::string& sym) {
    size_t pos = 0;
    Composer::Chord c;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};
    char letter = sym.empty() ? '?' : sym[0];
    if (letter < 'A' || letter > 'G') throw std::invalid_argument("bad chord: " + sym);
    c.root = base[letter - 'A'];
    pos = 1;
    if (pos < sym.size() && sym[pos] == '#') { c.root = (c.root + 1) % 12; ++pos; }
    else if (pos < sym.size() && sym[pos] == 'b') { c.root = (c.root + 11) % 12; ++pos; }
    std::string q = sym.substr(pos);
    if (q.empty()) c.intervals = {0, 4, 7};
    else if (q == "m") c.intervals = {0, 3, 7};
    else if (q == "7") c.intervals = {0, 4, 7, 10};
    else if (q == "maj7") c.intervals = {0, 4, 7, 11};
    else if (q == "m7") c.intervals = {0, 3, 7, 10};
    else if (q == "sus2") c.intervals = {0, 2, 7};
    else if (q == "sus4") c.intervals = {0, 5, 7};
    else if (q == "add9") c.intervals = {0, 4, 7, 14};
    else throw std::invalid_argument("bad chord quality: " + sym);
    return c;
}

// Nearest pitch of pitch class `pc` to `near` (the lower one on a tie).
int nearestPitch(int pc, int near) {
    // Tries every pitch of the class up to 127. The strict comparison keeps the earlier, lower
    // pitch on a tie. For pc 0 near 66, both 60 and 72 are 6 away, so 60 is kept.
    int best = -1;
    for (int p = pc; p < 128; p += 12)
        if (best < 0 || (p > near ? p - near : near - p) < (best > near ? best - near : near - best)) best = p;
    return best;
}

// Folds the class into 40..51 by counting up from E. E gives 40, C gives 48 and D# gives 51.
int bassPitch(int pc) { return 40 + (pc - 4 + 12) % 12; }  // E2 .. D#3

// Clamps to 1..64, the S3M volume ceiling, so a scaled note never falls silent. For example, 48 *
// 0.88 = 42.24, which gives 42.
int scaled(int volume, double factor) {
    long v = dsp::roundToLong(volume * factor);
    return static_cast<int>(v < 1 ? 1 : (v > 64 ? 64 : v));
}

} // namespace

Composer::Composer(std::string title, int tempo, int rowsPerBar)
    : title(std::move(title)), tempo(tempo), rows(rowsPerBar) {
    if (rowsPerBar != 16 && rowsPerBar != 12) throw std::invalid_argument("rows per bar must be 16 or 12");
}

// Each word fills one bar, counting up from `bar`, and overwrites whatever chords that bar already
// had.
void Composer::chords(int bar, const std::string& symbols) {
    for (const std::string& w : words(symbols)) {
        std::vector<Chord> inBar;
        size_t bar2 = w.find('|');
        inBar.push_back(parseChord(w.substr(0, bar2)));
        if (bar2 != std::string::npos) inBar.push_back(parseChord(w.substr(bar2 + 1)));
        if (static_cast<int>(barChords.size()) <= bar) barChords.resize(static_cast<size_t>(bar + 1));
        barChords[static_cast<size_t>(bar)] = inBar;
        ++bar;
    }
    // Grows the grid to cover every bar with chords. `barChords` only ever grows, so cells written
    // earlier are kept.
    grid.resize(static_cast<size_t>(bars() * rows), std::vector<S3mCell>(kChannelCount));
}

// Any row before the first bar or past the last chord bar throws.
S3mCell& Composer::cell(long row, int channel) {
    if (row < 0 || row >= static_cast<long>(grid.size())) throw std::invalid_argument("score runs past the chords");
    return grid[static_cast<size_t>(row)][static_cast<size_t>(channel)];
}

// Returns a 1-based sample number. A new instrument is appended, so numbering follows first use.
int Composer::instrumentNumber(Instrument instrument) {
    for (size_t i = 0; i < instruments.size(); ++i)
        if (instruments[i] == instrument) return static_cast<int>(i) + 1;
    instruments.push_back(instrument);
    return static_cast<int>(instruments.size());
}

// Gives one span per chord. A split bar is cut at rows / 2, which is 8 of 16 or 6 of 12. With 16
// rows, "F|G" in bar 2 gives F over rows [32, 40) and G over [40, 48).
std::vector<Composer::Span> Composer::spans(int bar0, int bar1) const {
    std::vector<Span> out;
    for (int b = bar0; b < bar1; ++b) {
        const std::vector<Chord>& inBar = barChords.at(static_cast<size_t>(b));
        long start = static_cast<long>(b) * rows;
        long half = rows / 2;
        if (inBar.size() == 1) out.push_back({inBar[0], start, start + rows});
        else {
            out.push_back({inBar[0], start, start + half});
            out.push_back({inBar[1], start + half, start + rows});
        }
    }
    return out;
}

const Composer::Chord& Composer::chordAt(long row) const {
    const std::vector<Chord>& inBar = barChords.at(static_cast<size_t>(row / rows));
    // Row 45 at 16 rows per bar is in bar 2, at offset 13, which is at least 8, so the second
    // chord applies.
    return (inBar.size() > 1 && row % rows >= rows / 2) ? inBar[1] : inBar[0];
}

void Composer::melody(int bar, int channel, Instrument instrument, int volume, const std::string& notes,
                      int transpose) {
    int number = instrumentNumber(instrument);
    bool sustained = isSustained(instrument);
    // The running row starts at the bar and advances by each word's length, so a melody may cross
    // bar lines freely.
    long row = static_cast<long>(bar) * rows;
    bool sounding = false;
    for (const std::string& w : words(notes)) {
        size_t slash = w.find('/');
        if (slash == std::string::npos) throw std::invalid_argument("note without length: " + w);
        int length = std::stoi(w.substr(slash + 1));
        std::string name = w.substr(0, slash);
        if (name == "r") {
            // Only the first row of a rest gets the slide, because `sounding` is cleared straight
            // after.
            if (sounding && sustained) {
                S3mCell& c = cell(row, channel);
                c.command = 4;   // D: volume slide
                c.info = 0x0C;   // down 12 per tick: gone within the row
            }
            sounding = false;
        } else {
            size_t pos = 0;
            int pc = pitchClass(name, pos);
            int octave = std::stoi(name.substr(pos));
            // With octave 4 as middle C's octave, "e5" gives 6 * 12 + 4 = 76.
            int midi = (octave + 1) * 12 + pc + transpose;
            S3mCell& c = cell(row, channel);
            c.note = s3mNote(midi);
            c.instrument = static_cast<uint8_t>(number);
            // Notes on the beat a little stronger than those between beats.
            c.volume = row % 4 == 0 ? volume : scaled(volume, 0.88);
            sounding = true;
        }
        row += length;
    }
    // A sustained note still sounding at the end gets the same slide on the following row. This
    // only happens inside the grid and only when that cell holds no note or command from another
    // call.
    if (sounding && sustained && row < static_cast<long>(grid.size())) {
        S3mCell& c = cell(row, channel);
        if (c.note == S3mCell::kNoNote && c.command == 0) {
            c.command = 4;
            c.info = 0x0C;
        }
    }
}

void Composer::echo(int from, int to, int delayRows, double volumeScale, int bar0, int bar1) {
    long total = static_cast<long>(grid.size());
    for (long r = static_cast<long>(bar0) * rows; r < static_cast<long>(bar1) * rows; ++r) {
        // The source cell is copied by value before the destination is written.
        const S3mCell src = grid[static_cast<size_t>(r)][static_cast<size_t>(from)];
        if (src.empty()) continue;
        // The target row wraps modulo the grid length, so echoes near the end land at the start.
        S3mCell& dst = cell((r + delayRows) % total, to);
        if (!dst.empty()) continue;
        dst = src;
        // Only cells that carry a volume (a non-negative one) are scaled. Commands such as slides
        // are copied unchanged.
        if (dst.volume >= 0) dst.volume = scaled(dst.volume, volumeScale);
    }
}

void Composer::pad(int bar0, int bar1, int volume) {
    int number = instrumentNumber(Instrument::Pad);
    std::vector<Span> list = spans(bar0, bar1);
    int prev[3] = {55, 60, 64};
    for (size_t i = 0; i < list.size(); ++i) {
        const Span& s = list[i];
        std::vector<int> pcs;
        const std::vector<int>& iv = s.chord.intervals;
        // Four-note chords drop the fifth and keep the root, the third and the fourth interval,
        // which is the seventh, or the ninth for add9. G7 gives {7, 11, 5}.
        if (iv.size() <= 3) for (int x : iv) pcs.push_back((s.chord.root + x) % 12);
        else pcs = {(s.chord.root + iv[0]) % 12, (s.chord.root + iv[1]) % 12, (s.chord.root + iv[3]) % 12};
        // Try each assignment of the chord tones to the three voices; keep the smoothest.
        int best[3] = {0, 0, 0};
        int bestCost = -1;
        const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        // Each voice takes its tone's pitch nearest its previous pitch, folded into 50..74. The
        // cost is the total movement in semitones, and ties keep the earlier permutation. From
        // {55, 60, 64} to C major, the order {2, 0, 1} gives 55, 60, 64 at a cost of 0.
        for (const auto& p : perms) {
            int v[3], cost = 0;
            for (int k = 0; k < 3; ++k) {
                v[k] = nearestPitch(pcs[static_cast<size_t>(p[k])], prev[k]);
                while (v[k] < 50) v[k] += 12;
                while (v[k] > 74) v[k] -= 12;
                cost += v[k] > prev[k] ? v[k] - prev[k] : prev[k] - v[k];
            }
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                for (int k = 0; k < 3; ++k) best[k] = v[k];
            }
        }
        // An unchanged voicing writes no notes, so the pad keeps ringing. The first span always
        // writes.
        bool same = i > 0 && best[0] == prev[0] && best[1] == prev[1] && best[2] == prev[2];
        for (int k = 0; k < 3; ++k) {
            if (!same) {
                S3mCell& c = cell(s.start, kPad1 + k);
                c.note = s3mNote(best[k]);
                c.instrument = static_cast<uint8_t>(number);
                c.volume = volume;
                // Clears any command already in the cell, so the new chord does not start under a
                // slide.
                c.command = 0;
            }
            prev[k] = best[k];
        }
        // Breathe out before a change of chord (or the end of the layer).
        bool nextSame = false;
        if (i + 1 < list.size()) {
            const Chord& n = list[i + 1].chord;
            nextSame = n.root == s.chord.root && n.intervals == s.chord.intervals;
        }
        // The slide goes on the span's last row when the next chord differs: 3 per tick before a
        // change and 6 per tick at the end of the layer. Cells holding a note are skipped.
        if (!nextSame)
            for (int k = 0; k < 3; ++k) {
                S3mCell& c = cell(s.end - 1, kPad1 + k);
                if (c.note == S3mCell::kNoNote) {
                    c.command = 4;
                    c.info = i + 1 < list.size() ? 0x03 : 0x06;
                }
            }
    }
}

void Composer::bass(int bar0, int bar1, int volume, const std::string& rhythm, const std::string& lastBar) {
    int number = instrumentNumber(Instrument::Bass);
    for (int b = bar0; b < bar1; ++b) {
        const std::string& r = (b == bar1 - 1 && !lastBar.empty()) ? lastBar : rhythm;
        if (static_cast<int>(r.size()) != rows) throw std::invalid_argument("bass rhythm is not one bar: " + r);
        for (int k = 0; k < rows; ++k) {
            long row = static_cast<long>(b) * rows + k;
            // The chord is looked up per row, so a split bar moves the bass root at mid-bar.
            const Chord& ch = chordAt(row);
            int root = bassPitch(ch.root);
            int pitch;
            switch (r[static_cast<size_t>(k)]) {
            case 'R': pitch = root; break;
            case '5': pitch = root + 7; break;
            case '4': pitch = root - 5; break;
            case '8': pitch = root + 12; break;
            // Uses the second interval, so sus2 gives the second and sus4 the fourth. Over C, "R"
            // gives 48, "5" gives 55, "4" gives 43 and "3" gives 52.
            case '3': pitch = root + ch.intervals[1]; break;
            case '-': cell(row, kBass).note = S3mCell::kNoteCut; continue;
            // Any other character, such as ".", leaves the cell untouched.
            default: continue;
            }
            S3mCell& c = cell(row, kBass);
            c.note = s3mNote(pitch);
            c.instrument = static_cast<uint8_t>(number);
            // The bar's first row gets the full volume and every other note gets 0.85 of it.
            c.volume = k == 0 ? volume : scaled(volume, 0.85);
        }
    }
}

void Composer::arp(int bar0, int bar1, int channel, Instrument instrument, int volume, const std::string& rhythm,
                   int lowest) {
    int number = instrumentNumber(instrument);
    if (static_cast<int>(rhythm.size()) != rows) throw std::invalid_argument("arpeggio rhythm is not one bar");
    for (int b = bar0; b < bar1; ++b) {
        for (int k = 0; k < rows; ++k) {
            char ch = rhythm[static_cast<size_t>(k)];
            if (ch < '0' || ch > '9') continue;
            long row = static_cast<long>(b) * rows + k;
            const Chord& chord = chordAt(row);
            std::vector<int> tones;
            // Collects chord tones upward from `lowest` across three octaves, up to ten. C major
            // from 60 gives 60, 64, 67, 72, 76, 79, 84, 88, 91, so digit 9 makes at() throw.
            for (int p = lowest; p < lowest + 36 && tones.size() < 10; ++p)
                for (int x : chord.intervals)
                    if ((p - chord.root - x) % 12 == 0 && p >= lowest) { tones.push_back(p); break; }
            S3mCell& c = cell(row, channel);
            c.note = s3mNote(tones.at(static_cast<size_t>(ch - '0')));
            c.instrument = static_cast<uint8_t>(number);
            // The downbeat a little stronger than the rest.
            c.volume = k == 0 ? volume : scaled(volume, (k % 4 == 0) ? 0.9 : 0.75);
        }
    }
}

void Composer::harmony(int bar0, int bar1, int channel, Instrument instrument, int volume, int low, int high) {
    int number = instrumentNumber(instrument);
    std::vector<Span> list = spans(bar0, bar1);
    // Starts from the middle of the range. Each span takes the chord's third or fifth nearest the
    // previous note, folded into [low, high], with the third winning ties.
    int prev = (low + high) / 2;
    for (size_t i = 0; i < list.size(); ++i) {
        const Span& s = list[i];
        int best = -1;
        for (int idx : {1, 2}) {
            int pc = (s.chord.root + s.chord.intervals[static_cast<size_t>(idx)]) % 12;
            int p = nearestPitch(pc, prev);
            while (p < low) p += 12;
            while (p > high) p -= 12;
            if (best < 0 || (p > prev ? p - prev : prev - p) < (best > prev ? best - prev : prev - best)) best = p;
        }
        if (i > 0 && best == prev) continue;  // hold the same note across the change
        S3mCell& c = cell(s.start, channel);
        c.note = s3mNote(best);
        c.instrument = static_cast<uint8_t>(number);
        c.volume = volume;
        prev = best;
    }
    // A sustained line fades on the range's last row unless a note sits there.
    if (isSustained(instrument)) {
        long end = static_cast<long>(bar1) * rows - 1;
        S3mCell& c = cell(end, channel);
        if (c.note == S3mCell::kNoNote) { c.command = 4; c.info = 0x06; }
    }
}

void Composer::drums(int bar0, int bar1, int volume, const std::string& kick, const std::string& snare,
                     const std::string& hat, Instrument snareInstrument) {
    struct Part { const std::string* pattern; int channel; Instrument instrument; };
    const Part parts[] = {{&kick, kKick, Instrument::Kick}, {&snare, kSnare, snareInstrument},
                          {&hat, kHat, Instrument::Shaker}};
    for (const Part& p : parts) {
        if (p.pattern->empty()) continue;
        if (static_cast<int>(p.pattern->size()) != rows) throw std::invalid_argument("drum rhythm is not one bar");
        // An instrument is registered only for a non-empty pattern, so skipped drums take no
        // sample number.
        int number = instrumentNumber(p.instrument);
        for (int b = bar0; b < bar1; ++b)
            for (int k = 0; k < rows; ++k) {
                char ch = (*p.pattern)[static_cast<size_t>(k)];
                double f = ch == 'X' ? 1.0 : ch == 'x' ? 0.7 : ch == 'o' ? 0.45 : 0.0;
                if (f == 0.0) continue;
                S3mCell& c = cell(static_cast<long>(b) * rows + k, p.channel);
                // Every hit uses the same note, so drum pitch comes only from the sample.
                c.note = s3mNote(60);
                c.instrument = static_cast<uint8_t>(number);
                c.volume = scaled(volume, f);
            }
    }
}

S3mModule Composer::build(int loopBar, int mixVolume) const {
    // Requires at least one chord bar and a multiple of four bars. The loop must start on a
    // four-bar boundary inside the piece.
    if (bars() == 0 || bars() % 4 != 0) throw std::invalid_argument("a piece is a whole number of four-bar patterns");
    if (loopBar % 4 != 0 || loopBar >= bars()) throw std::invalid_argument("the loop must start a pattern");
    S3mModule m;
    m.title = title;
    m.initialSpeed = 6;
    m.initialTempo = tempo;
    m.mixVolume = mixVolume;
    // One pan value per channel, in the order of the Channel enum.
    m.channelPan = {6, 10, 4, 11, 3, 8, 12, 7, 7, 9, 10, 7};
    for (Instrument i : instruments) m.samples.push_back(makeInstrument(i));

    // 16 rows per bar gives 64-row blocks and 12 gives 48.
    int patternRows = rows * 4;
    int count = bars() / 4;
    std::vector<std::vector<uint8_t>> packedSeen;
    for (int p = 0; p < count; ++p) {
        S3mPattern pat(kChannelCount);
        for (int r = 0; r < patternRows; ++r)
            for (int ch = 0; ch < kChannelCount; ++ch)
                pat.at(r, ch) = grid[static_cast<size_t>(p * patternRows + r)][static_cast<size_t>(ch)];
        // The jump targets order entry loopBar / 4. There is one order entry per block, so this
        // holds even when patterns are shared. A block shorter than a full pattern ends with break
        // C00 so playback does not run on into empty rows.
        S3mCell& control = pat.at(patternRows - 1, kControl);
        if (p == count - 1) {
            control.command = 2;  // B: jump to the loop's pattern
            control.info = static_cast<uint8_t>(loopBar / 4);
        } else if (patternRows < S3mPattern::kRows) {
            control.command = 3;  // C: break to the next pattern
            control.info = 0;
        }
        // Blocks that pack to identical bytes share one stored pattern, and the order list points
        // at the first copy.
        std::vector<uint8_t> packed = packPattern(pat);
        size_t index = 0;
        while (index < packedSeen.size() && packedSeen[index] != packed) ++index;
        if (index == packedSeen.size()) {
            packedSeen.push_back(packed);
            m.patterns.push_back(pat);
        }
        m.orders.push_back(static_cast<uint8_t>(index));
    }
    return m;
}

} // namespace contentgen::audio
