// The five pieces of music: menu, three level pieces and the victory piece. Each is written as
// an intro, an A section, a contrasting B section, a varied return of A and a turnaround that
// leads back into the intro, so the loop closes musically.
#include "tools/contentgen/audio/AudioContent.h"

#include <sstream>    // summing bar lengths
#include <stdexcept>  // score errors
#include "tools/contentgen/audio/Composer.h"   // score to module
#include "tools/contentgen/audio/S3mWriter.h"  // serialising

namespace contentgen::audio {

namespace {

using I = Instrument;

// Places a melody written bar by bar; every bar must add up to a whole bar.
void phrase(Composer& c, int bar, int channel, Instrument instrument, int volume,
            const std::vector<std::string>& barsText, int transpose = 0) {
    // phrase checks every bar on its own, then joins all bars with spaces into one string and
    // places them with a single melody call from the starting bar, so the bars follow each other
    // with no gap. A bar that sums wrong throws std::invalid_argument naming the bar text before
    // anything is placed.
    std::string all;
    for (const std::string& b : barsText) {
        std::istringstream in(b);
        std::string w;
        int sum = 0;
        while (in >> w) sum += std::stoi(w.substr(w.find('/') + 1));
        if (sum != c.rowsPerBar()) throw std::invalid_argument("bar does not add up: " + b);
        // The trailing space keeps the last token of one bar apart from the first token of the
        // next.
        all += b + " ";
    }
    c.melody(bar, channel, instrument, volume, all, transpose);
}

// "Garden at Dawn": a slow waltz in F for the main menu. Bells and a flute over a harp.
Composer menu() {
    // Every bar in this piece sums to 12, the value phrase compares with c.rowsPerBar(), and the
    // drum and arp patterns here are 12 steps long. The other pieces pass 16 and write 16-row
    // bars.
    Composer c("Garden at Dawn", 76, 12);
    const std::vector<std::string> a = {"c6/6 d6/2 c6/4", "a5/8 f5/4", "g5/6 a5/2 g5/4", "g5/8 c5/4",
                                        "c6/6 d6/2 f6/4", "d6/6 c6/2 a5/4", "g5/4 a5/2 f5/2 g5/4", "f5/12"};
    // a2 is the A melody with only its eighth bar replaced, so the return of A ends differently
    // from the first statement. The new bar still sums to 12 (6 + 2 + 4).
    std::vector<std::string> a2 = a;
    a2[7] = "f5/6 g5/2 a5/4";
    // Sections start at bars 0, 4, 12, 20 and 28, giving 4 intro, 8 A, 8 B, 8 A' and 4 turnaround
    // bars, 32 in all. Each chord string has one token per bar, and "Bb|C" is a single token, so
    // the A line still has eight.
    c.chords(0, "F Dm Bb C");                           // intro
    c.chords(4, "F Dm Bb C F Dm Bb|C F");               // A
    c.chords(12, "Bb F Gm Dm Bb F Gm C");               // B
    c.chords(20, "F Dm Bb C F Dm Bb|C F");              // A'
    c.chords(28, "Bb C F C");                           // turnaround

    // The bar ranges here end where the next one starts (0 to 4, then 4 to 12), so 0 to 32 spans
    // the whole piece.
    c.pad(0, 32, 18);
    c.arp(0, 4, kArp, I::Pluck, 32, "0.1.2.3.2.1.", 60);
    c.bass(4, 32, 34, "R.....5.....");
    c.bass(0, 4, 28, "R...........");

    phrase(c, 4, kLead, I::Bell, 40, a);
    // Called after the lead phrase for the same bars, 4 to 12. Where a section has no echo call,
    // kEcho is given its own phrase instead (bars 20 to 28).
    c.echo(kLead, kEcho, 3, 0.4, 4, 12);
    c.arp(4, 12, kArp, I::Pluck, 27, "0.2.1.2.1.2.", 53);

    // The B melody is written inline because it is used once. Its bars also sum to 12, and the
    // last bar, "c5/8 r/4", ends on a rest.
    phrase(c, 12, kLead, I::Flute, 34, {"d5/4 f5/4 g5/4", "a5/8 g5/4", "f5/4 d5/4 c5/4", "d5/12",
                                        "d5/4 f5/4 g5/4", "a5/6 c6/2 a5/4", "g5/4 f5/4 d5/4", "c5/8 r/4"});
    c.harmony(12, 20, kCounter, I::Bell, 14, 72, 84);
    c.arp(12, 20, kArp, I::Pluck, 27, "0.1.2.1.2.1.", 57);
    // The two empty pattern strings place nothing. Only the third pattern has hits, 'o' at steps
    // 0, 4 and 8 of each 12-step bar.
    c.drums(12, 20, 22, "", "", "o...o...o...");

    phrase(c, 20, kLead, I::Flute, 32, a2);
    // The same a2 melody goes on kEcho at volume 20 under the flute's 32. This doubles the return
    // of A instead of calling echo.
    phrase(c, 20, kEcho, I::Bell, 20, a2);
    c.arp(20, 28, kCounter, I::Pluck, 24, "0.1.2.3.4.3.", 67);
    c.arp(20, 28, kArp, I::Pluck, 22, "0.....1.....", 53);

    phrase(c, 28, kLead, I::Bell, 34, {"d6/6 c6/2 bb5/4", "g5/12", "a5/6 g5/2 f5/4", "e5/8 r/4"});
    // Echo for the turnaround, bars 28 to 32, the last bars before the piece loops back to bar 0.
    c.echo(kLead, kEcho, 3, 0.4, 28, 32);
    c.arp(28, 32, kArp, I::Pluck, 27, "0.1.2.3.2.1.", 60);
    return c;
}

// "Tile Garden": a bright, walking piece in G for the first level set.
Composer level1() {
    // Bars are 16 rows here. For example "g5/2 a5/2 b5/4 d6/4 b5/4" is 2 + 2 + 4 + 4 + 4 = 16.
    Composer c("Tile Garden", 112, 16);
    const std::vector<std::string> a = {"g5/2 a5/2 b5/4 d6/4 b5/4", "a5/6 b5/2 a5/4 d5/4", "e5/4 g5/4 b5/6 a5/2",
                                        "g5/8 e5/4 r/4", "g5/2 a5/2 b5/4 d6/4 e6/4", "d6/6 b5/2 a5/8",
                                        "g5/4 e5/4 g5/4 a5/4", "a5/12 r/4"};
    std::vector<std::string> a2 = a;
    // The replaced last bar is 4 + 4 + 8 = 16.
    a2[7] = "b5/4 a5/4 g5/8";
    c.chords(0, "G D Em C");
    // Eight chords for bars 4 to 11. B takes over at bar 12.
    c.chords(4, "G D Em C G D C D");
    c.chords(12, "Em C G D Em C G D");
    c.chords(20, "G D Em C G D C G");
    c.chords(28, "C D Em D");

    c.pad(0, 32, 14);
    c.arp(0, 4, kArp, I::Mallet, 32, "0.1.2.1.3.1.2.1.", 60);
    c.bass(0, 4, 34, "R.......5.......");
    c.drums(0, 4, 30, "X.......X.......", "", "o.o.o.o.o.o.o.o.");

    phrase(c, 4, kLead, I::Pluck, 46, a);
    c.echo(kLead, kEcho, 3, 0.45, 4, 12);
    c.arp(4, 12, kArp, I::Mallet, 24, "0.1.2.1.0.1.2.1.", 55);
    c.bass(4, 12, 38, "R.....R.5...8...");
    c.drums(4, 12, 32, "X.......X.x.....", "....x.......x...", "o.x.o.x.o.x.o.x.");

    phrase(c, 12, kLead, I::Flute, 36, {"b5/8 a5/4 g5/4", "e5/8 g5/8", "d5/4 e5/4 g5/4 b5/4", "a5/16",
                                        "b5/8 d6/4 b5/4", "a5/4 g5/4 e5/8", "g5/4 a5/4 b5/4 d6/4", "d6/8 a5/8"});
    c.arp(12, 20, kCounter, I::Pluck, 27, "0.2.1.2.0.2.1.2.", 67);
    c.bass(12, 20, 36, "R.......5...R...");
    c.drums(12, 20, 30, "X.......X.......", "........x.......", "o.o.o.o.o.o.o.o.");

    phrase(c, 20, kLead, I::Pluck, 46, a2);
    phrase(c, 20, kEcho, I::Bell, 18, a2);
    c.harmony(20, 28, kCounter, I::Flute, 20, 62, 74);
    c.arp(20, 28, kArp, I::Mallet, 24, "0.1.2.1.0.1.2.1.", 55);
    c.bass(20, 28, 38, "R.....R.5...8...");
    c.drums(20, 28, 32, "X.......X.x.....", "....x.......x...", "o.x.o.x.o.x.o.x.");

    phrase(c, 28, kLead, I::Bell, 30, {"e6/4 d6/4 b5/8", "a5/16", "g5/4 b5/4 e5/8", "d5/8 r/8"});
    c.echo(kLead, kEcho, 3, 0.4, 28, 32);
    c.arp(28, 32, kArp, I::Mallet, 30, "0.1.2.1.3.1.2.1.", 60);
    c.bass(28, 32, 36, "R.......5.......");
    c.drums(28, 32, 30, "X.......X.......", "", "o.o.o.o.o.o.o.o.");
    // A second drums call over bar 31 alone, the last bar before the loop, adds a fill on a bar
    // the previous call (28 to 32) also covers.
    c.drums(31, 32, 30, "X.......X.X.X...", "........x.x.xox.", "");
    return c;
}

// "Moonlit Pond": an A dorian piece, a little mysterious but warm, for the second level set.
Composer level2() {
    Composer c("Moonlit Pond", 100, 16);
    const std::vector<std::string> a = {"e5/4 a5/4 g5/2 e5/2 d5/4", "e5/6 d5/2 a4/8", "c5/2 d5/2 e5/4 g5/4 a5/4",
                                        "a5/8 g5/4 f#5/4", "c6/4 a5/4 g5/4 a5/4", "g5/6 e5/2 d5/8",
                                        "e5/4 d5/4 c5/4 d5/4", "a4/12 r/4"};
    std::vector<std::string> a2 = a;
    // This return ends on a4 held for all 16 rows instead of 12 rows and a rest.
    a2[7] = "a4/16";
    c.chords(0, "Am D Am D");
    c.chords(4, "Am D Am D F G Am Am");
    c.chords(12, "F G Em Am F G C E");
    c.chords(20, "Am D Am D F G Am Am");
    // The turnaround ends on E, before the loop returns to the Am of the intro at bar 0.
    c.chords(28, "Dm G Em E");

    c.pad(0, 32, 16);
    c.arp(0, 4, kArp, I::Pluck, 30, "0.1.2.3.4.3.2.1.", 57);
    c.bass(0, 4, 34, "R.......R.....5.");
    c.drums(0, 4, 28, "X.........X.....", "", "..o...o...o...o.");

    phrase(c, 4, kLead, I::Mallet, 48, a);
    c.echo(kLead, kEcho, 3, 0.4, 4, 12);
    c.arp(4, 12, kArp, I::Pluck, 24, "0.1.2.3.4.3.2.1.", 57);
    c.bass(4, 12, 38, "R.....R...5.R...");
    c.drums(4, 12, 30, "X.........X.....", "....x.......x..o", "x.o.x.o.x.o.x.o.");

    phrase(c, 12, kLead, I::Bell, 40, {"a5/8 c6/8", "d6/8 b5/4 g5/4", "g5/8 e5/8", "a5/16",
                                       "a5/4 c6/4 d6/4 c6/4", "b5/4 d6/4 g6/8", "e6/8 d6/4 c6/4", "b5/12 r/4"});
    c.echo(kLead, kEcho, 3, 0.35, 12, 20);
    c.harmony(12, 20, kCounter, I::Flute, 20, 62, 74);
    c.arp(12, 20, kArp, I::Pluck, 22, "0.1.2.1.0.1.2.1.", 57);
    c.bass(12, 20, 36, "R.......5.......");
    c.drums(12, 20, 28, "X.........X.....", "....x.......x...", "x.o.x.o.x.o.x.o.");

    phrase(c, 20, kLead, I::Flute, 40, a2);
    // This doubling of a2 on kEcho is given a transpose of -12, while the other doublings use the
    // default of 0.
    phrase(c, 20, kEcho, I::Mallet, 24, a2, -12);
    c.arp(20, 28, kCounter, I::Pluck, 24, "0.1.2.1.0.1.2.1.", 69);
    c.arp(20, 28, kArp, I::Pluck, 22, "0.1.2.3.4.3.2.1.", 57);
    c.bass(20, 28, 38, "R.....R...5.R...");
    c.drums(20, 28, 30, "X.........X.....", "....x.......x..o", "x.o.x.o.x.o.x.o.");

    // The turnaround's last bar holds g#5 for the whole 16 rows over the E chord.
    phrase(c, 28, kLead, I::Bell, 32, {"a5/4 c6/4 d6/8", "b5/4 g5/4 d5/8", "e5/8 g5/8", "g#5/16"});
    c.echo(kLead, kEcho, 3, 0.4, 28, 32);
    c.arp(28, 32, kArp, I::Pluck, 27, "0.1.2.3.4.3.2.1.", 57);
    c.bass(28, 32, 34, "R.......5.......");
    c.drums(28, 32, 26, "X.........X.....", "", "..o...o...o...o.");
    return c;
}

// "Skipping Stones": a playful C major piece with a bouncy rhythm, for the third level set.
Composer level3() {
    Composer c("Skipping Stones", 120, 16);
    // For example the first bar is 2 + 2 + 2 + 2 + 4 + 4 = 16.
    const std::vector<std::string> a = {"e5/2 g5/2 c6/2 g5/2 a5/4 g5/4", "e5/4 c5/4 d5/4 e5/4",
                                        "a5/2 g5/2 a5/2 c6/2 d6/4 c6/4", "d6/6 c6/2 b5/4 g5/4",
                                        "e5/2 g5/2 c6/2 g5/2 a5/4 c6/4", "e6/4 d6/4 c6/4 a5/4",
                                        "g5/2 a5/2 c6/4 d6/2 c6/2 a5/4", "g5/12 r/4"};
    std::vector<std::string> a2 = a;
    a2[7] = "g5/4 a5/4 b5/4 d6/4";
    c.chords(0, "C Am F G");
    c.chords(4, "C Am F G C Am F G");
    c.chords(12, "F G Em Am Dm G C C");
    c.chords(20, "C Am F G C Am F G");
    c.chords(28, "Am F G G");

    c.pad(0, 32, 13);
    c.arp(0, 4, kArp, I::Mallet, 32, "0..1..2.0..1..2.", 60);
    c.bass(0, 4, 36, "R..R..5.R..R..5.");
    c.drums(0, 4, 30, "X.....X.X.......", "....x.......x...", "x.ox.ox.x.ox.ox.");

    phrase(c, 4, kLead, I::Pluck, 48, a);
    c.echo(kLead, kEcho, 3, 0.4, 4, 12);
    c.arp(4, 12, kArp, I::Mallet, 24, "0..1..2.0..1..2.", 60);
    c.bass(4, 12, 38, "R..R..5.R..R..5.");
    c.drums(4, 12, 32, "X.....X.X.......", "....x.......x...", "x.ox.ox.x.ox.ox.");

    phrase(c, 12, kLead, I::Flute, 38, {"c6/8 a5/4 f5/4", "g5/8 d5/8", "e5/4 g5/4 b5/4 g5/4", "a5/16",
                                        "f5/4 a5/4 d6/4 a5/4", "g5/4 b5/4 d6/8", "e6/4 d6/4 c6/4 g5/4", "c6/12 r/4"});
    c.arp(12, 20, kCounter, I::Mallet, 27, "0.1.2.1.0.1.2.1.", 60);
    c.bass(12, 20, 36, "R.......5.......");
    c.drums(12, 20, 30, "X.......X.......", "....x.......x...", "o.o.o.o.o.o.o.o.");

    phrase(c, 20, kLead, I::Pluck, 48, a2);
    phrase(c, 20, kEcho, I::Bell, 18, a2);
    c.harmony(20, 28, kCounter, I::Flute, 20, 60, 72);
    c.arp(20, 28, kArp, I::Mallet, 24, "0..1..2.0..1..2.", 60);
    c.bass(20, 28, 38, "R..R..5.R..R..5.");
    c.drums(20, 28, 32, "X.....X.X.......", "....x.......x...", "x.ox.ox.x.ox.ox.");

    phrase(c, 28, kLead, I::Bell, 30, {"e6/4 d6/4 c6/8", "a5/16", "b5/4 d6/4 g5/8", "g5/8 r/8"});
    c.echo(kLead, kEcho, 3, 0.4, 28, 32);
    c.arp(28, 32, kArp, I::Mallet, 30, "0..1..2.0..1..2.", 60);
    c.bass(28, 32, 36, "R..R..5.R..R..5.");
    // The regular drums stop at bar 31, so the fill call below has bar 31 to itself, unlike level1
    // where the two ranges overlap.
    c.drums(28, 31, 30, "X.....X.X.......", "....x.......x...", "x.ox.ox.x.ox.ox.");
    c.drums(31, 32, 30, "X.....X.X.X.X.X.", "....x...x.x.xxxx", "x.ox.ox.........");
    return c;
}

// "Festival of Lights": a festive D major piece with a fanfare, for the victory screen.
Composer victory() {
    // This piece runs 36 bars, not 32: a fanfare stands in place of the intro, and an extra 4-bar
    // closing cadence starts at bar 32. That is why pad and the final calls reach bar 36.
    Composer c("Festival of Lights", 132, 16);
    const std::vector<std::string> fanfare = {"d5/2 f#5/2 a5/2 d6/10", "b5/4 d6/4 g5/8", "a5/2 c#6/2 e6/4 a5/8", "d6/16"};
    const std::vector<std::string> a = {"f#5/4 a5/4 b5/2 a5/2 f#5/4", "g5/4 b5/4 d6/8", "c#6/4 b5/4 a5/4 e5/4",
                                        "f#5/8 d5/8", "d6/4 b5/4 f#5/4 b5/4", "d6/4 e6/4 d6/4 b5/4",
                                        "a5/2 b5/2 a5/2 e5/2 a5/4 c#6/4", "d6/12 r/4"};
    std::vector<std::string> a2 = a;
    a2[7] = "d6/16";
    c.chords(0, "D G A D");                         // fanfare
    c.chords(4, "D G A D Bm G A D");                // A
    c.chords(12, "G D Em A G D Em|A D");            // B
    c.chords(20, "D G A D Bm G A D");               // A'
    c.chords(28, "Bm G Em A");                      // bridge
    // Four tokens for bars 32 to 35, two of them split bars. The final D leads back to the D chord
    // of the fanfare at bar 0.
    c.chords(32, "G|A D G|A D");                    // closing cadence, back to the fanfare

    // Shared by most sections, each pattern is 16 steps, one bar.
    const char* kick = "X...X...X...X...";
    const char* clap = "....X.......X...";
    const char* hat = "x.o.x.o.x.o.x.o.";
    c.pad(0, 36, 14);

    // The fanfare starts at bar 0 on the lead and is doubled on kEcho with transpose -12. Its bars
    // sum to 16, for example 2 + 2 + 2 + 10.
    phrase(c, 0, kLead, I::Bell, 46, fanfare);
    phrase(c, 0, kEcho, I::Pluck, 30, fanfare, -12);
    c.bass(0, 4, 38, "R.8.R.8.R.8.R.8.");
    // In this piece every drums call passes I::Clap as an extra argument. The other pieces use the
    // shorter form.
    c.drums(0, 4, 30, kick, clap, hat, I::Clap);

    phrase(c, 4, kLead, I::Flute, 40, a);
    c.echo(kLead, kEcho, 3, 0.4, 4, 12);
    c.arp(4, 12, kArp, I::Mallet, 27, "0.1.2.3.2.1.2.3.", 62);
    c.bass(4, 12, 38, "R...5...R.8.5...");
    c.drums(4, 12, 30, kick, clap, hat, I::Clap);

    phrase(c, 12, kLead, I::Pluck, 46, {"b5/6 a5/2 g5/8", "a5/6 f#5/2 d5/8", "e5/4 g5/4 b5/4 e6/4", "c#6/8 a5/8",
                                        "d6/6 b5/2 g5/8", "f#6/4 e6/4 d6/4 a5/4", "b5/4 e6/4 c#6/4 e6/4", "d6/16"});
    // kEcho repeats the B melody bar for bar at volume 18 under the lead's 46.
    phrase(c, 12, kEcho, I::Bell, 18, {"b5/6 a5/2 g5/8", "a5/6 f#5/2 d5/8", "e5/4 g5/4 b5/4 e6/4", "c#6/8 a5/8",
                                       "d6/6 b5/2 g5/8", "f#6/4 e6/4 d6/4 a5/4", "b5/4 e6/4 c#6/4 e6/4", "d6/16"});
    c.harmony(12, 20, kCounter, I::Flute, 20, 62, 74);
    c.arp(12, 20, kArp, I::Mallet, 24, "0.1.2.1.0.1.2.1.", 62);
    c.bass(12, 20, 38, "R.8.R.8.R.8.R.8.");
    c.drums(12, 20, 30, kick, clap, hat, I::Clap);

    phrase(c, 20, kLead, I::Bell, 44, a2);
    phrase(c, 20, kEcho, I::Flute, 22, a2);
    c.arp(20, 28, kCounter, I::Pluck, 27, "0.1.2.3.4.3.2.1.", 67);
    c.arp(20, 28, kArp, I::Mallet, 24, "0.1.2.3.2.1.2.3.", 62);
    c.bass(20, 28, 38, "R...5...R.8.5...");
    c.drums(20, 28, 30, kick, clap, hat, I::Clap);

    phrase(c, 28, kLead, I::Pluck, 44, {"f#5/2 a5/2 b5/4 r/8", "g5/2 b5/2 d6/4 r/8", "e5/2 g5/2 b5/4 e6/8", "c#6/8 e6/8"});
    c.echo(kLead, kEcho, 3, 0.4, 28, 32);
    c.arp(28, 32, kArp, I::Mallet, 30, "0.1.2.3.4.3.2.1.", 62);
    c.bass(28, 32, 36, "R...R...R...R...");
    c.drums(28, 32, 28, "X.......X.......", clap, "x.x.x.x.x.x.x.x.", I::Clap);

    phrase(c, 32, kLead, I::Bell, 42, {"b5/4 d6/4 c#6/4 e6/4", "a5/4 f#5/4 d5/8", "g5/4 b5/4 a5/4 c#6/4", "d6/8 r/8"});
    c.echo(kLead, kEcho, 3, 0.4, 32, 36);
    c.arp(32, 36, kArp, I::Mallet, 27, "0.1.2.3.2.1.2.3.", 62);
    c.bass(32, 36, 38, "R.8.R.8.R.8.R.8.");
    c.drums(32, 35, 30, kick, clap, hat, I::Clap);
    // A fill in the last bar, 35, after the regular pattern stops there. The hat line stays the
    // shared one.
    c.drums(35, 36, 30, "X.X.X.X.X.X.X.X.", "....X...X.X.XXXX", hat, I::Clap);
    return c;
}

// Builds the module with a first argument of 0 and the piece's own mix volume, then serialises it.
// writeS3m throws std::invalid_argument if the module goes beyond what the format holds.
GeneratedItem toItem(const std::string& name, const Composer& c, int mixVolume) {
    return {name, writeS3m(c.build(0, mixVolume))};
}

} // namespace

// Names and order are fixed: menu, the three level pieces, then victory. Mix volumes differ per
// piece, 52 for the menu and 36 to 41 for the rest; S3mModule gives the range as 16..127.
std::vector<GeneratedItem> generateMusic() {
    std::vector<GeneratedItem> items;
    items.push_back(toItem("musicmenu", menu(), 52));
    items.push_back(toItem("music1", level1(), 37));
    items.push_back(toItem("music2", level2(), 41));
    items.push_back(toItem("music3", level3(), 36));
    items.push_back(toItem("musicwin", victory(), 39));
    return items;
}

} // namespace contentgen::audio
