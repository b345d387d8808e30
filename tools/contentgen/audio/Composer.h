#pragma once
// Builds a tracker module from a written score: chords per bar, melodies in note names, and
// accompaniment layers (pad, bass, arpeggio, drums) generated from the chords with patterns.
#include <string>                                // titles and score texts
#include <vector>                                // bars, cells
#include "tools/contentgen/audio/Instruments.h"  // Instrument, S3M types

namespace contentgen::audio {

// Channels of every piece, each with its own place in the stereo field.
enum Channel : int { kLead, kEcho, kCounter, kArp, kPad1, kPad2, kPad3, kBass, kKick, kSnare, kHat,
                     kControl, kChannelCount };

class Composer {
public:
    // `rowsPerBar` is 16 (4/4 in sixteenths) or 12 (3/4); a pattern holds four bars.
    // One row lasts 2.5 * speed / tempo seconds; at speed 6, `tempo` is in quarter notes per minute.
    Composer(std::string title, int tempo, int rowsPerBar);

    // Chord symbols, one per bar, starting at `bar` ("C", "Am", "G7", "Fmaj7", "Dm7", "Csus2",
    // "Gsus4", "Cadd9", sharps and flats as "F#m", "Bb"); "F|G" splits a bar in two halves.
    // The piece is as long as the bars that have chords.
    void chords(int bar, const std::string& symbols);

    // A melody written as "e5/4 g5/2 r/2 ...": note name, octave, "/" and length in rows; "r"
    // is a rest. Sustained instruments fade out over one row at the start of each rest.
    void melody(int bar, int channel, Instrument instrument, int volume, const std::string& notes,
                int transpose = 0);

    // Copies what `from` plays during [bar0, bar1) onto `to`, `delayRows` later and quieter
    // (the echo wraps around the end of the piece). Cells already written on `to` are kept.
    void echo(int from, int to, int delayRows, double volumeScale, int bar0, int bar1);

    // Three-voice chords on the pad channels with smooth voice leading, breathing out briefly
    // before each change.
    void pad(int bar0, int bar1, int volume);

    // Bass from a one-bar rhythm: R root, 5 fifth above, 4 fifth below, 8 octave, 3 third,
    // "-" cut, "." nothing. `lastBar` (if not empty) replaces the rhythm in the final bar.
    void bass(int bar0, int bar1, int volume, const std::string& rhythm, const std::string& lastBar = "");

    // Broken chords: each digit picks the n-th chord tone counted upward from `lowest`; "." nothing.
    void arp(int bar0, int bar1, int channel, Instrument instrument, int volume, const std::string& rhythm,
             int lowest);

    // A slow harmony line: the chord's third or fifth nearest the previous note, held per chord.
    void harmony(int bar0, int bar1, int channel, Instrument instrument, int volume, int low, int high);

    // Drum rhythms, one character per row: X loud, x medium, o soft, "." none. Empty strings
    // leave a drum out. `snare` plays `snareInstrument` (wood block or clap).
    void drums(int bar0, int bar1, int volume, const std::string& kick, const std::string& snare,
               const std::string& hat, Instrument snareInstrument = Instrument::Rim);

    int bars() const { return static_cast<int>(barChords.size()); }
    int rowsPerBar() const { return rows; }

    // Assembles the module; the end of the piece jumps back to bar `loopBar` (a pattern start).
    S3mModule build(int loopBar, int mixVolume) const;

    struct Chord {
        int root = 0;                // pitch class, 0 = C
        std::vector<int> intervals;  // from the root, ascending
    };

private:
    struct Span { Chord chord; long start; long end; };  // rows [start, end)

    S3mCell& cell(long row, int channel);
    int instrumentNumber(Instrument instrument);
    std::vector<Span> spans(int bar0, int bar1) const;
    const Chord& chordAt(long row) const;

    std::string title;
    int tempo;
    int rows;
    std::vector<std::vector<Chord>> barChords;      // one or two chords per bar
    std::vector<std::vector<S3mCell>> grid;         // [row][channel]
    std::vector<Instrument> instruments;            // sample n + 1 is instruments[n]
};

} // namespace contentgen::audio
