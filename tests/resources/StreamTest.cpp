// Byte streams, the output collector and the tokenizer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ByteArrayOutputStream.h"
#include "core/Exception.h"
#include "core/InputStream.h"
#include "core/Ref.h"
#include "core/StreamTokenizer.h"
#include "TestFiles.h"

namespace {

// One token as kind and text, for comparing whole token lists.
struct Tok {
    // type holds a StreamTokenizer TT_ constant, or the character code itself for an ordinary
    // character, as the ordinary-character test compares nextToken() against ','.
    int type;
    std::string text;
    double num;
    // Numbers compare by value alone and every other kind by text alone, so the empty text of N()
    // and the zero of W() never affect equality. Because -0.0 == 0.0 here, the sign of a lone
    // minus is checked separately.
    bool operator==(const Tok& o) const {
        return type == o.type && (type == StreamTokenizer::TT_NUMBER ? num == o.num : text == o.text);
    }
};
// gtest uses this printer to show each token's kind, text and number when a list comparison fails.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
    return os << "{" << t.type << ", \"" << t.text << "\", " << t.num << "}";
}
Tok W(const char* s) { return {StreamTokenizer::TT_WORD, s, 0}; }
Tok N(double v) { return {StreamTokenizer::TT_NUMBER, "", v}; }

// The section-text settings of the resource loader.
void loaderSettings(StreamTokenizer& t) {
    t.eolIsSignificant(false);
    t.commentChar(';');
    t.quoteChar('"');
    t.parseNumbers();
    t.wordChars('<', '<');
    t.wordChars('>', '>');
}

// Reads tokens up to TT_EOF. The 1000-token cap keeps a tokenizer that never reaches the end from
// hanging the test. With loader false the default character table stays in force. If lines is
// given, it receives getLineNumber() after the last token.
std::vector<Tok> tokens(const std::string& text, bool loader = true, int* lines = nullptr) {
    Ref<ByteArrayInputStream> in = adopt(new ByteArrayInputStream(text.data(), int(text.size())));
    Ref<StreamTokenizer> t = adopt(new StreamTokenizer(in.get()));
    if (loader) loaderSettings(*t);
    std::vector<Tok> out;
    for (int i = 0; i < 1000 && t->nextToken() != StreamTokenizer::TT_EOF; ++i)
        out.push_back({t->ttype, t->ttype == StreamTokenizer::TT_WORD ? t->sval.c_str() : "", t->nval});
    // Taken after the loop, so this counts every line break the tokenizer consumed, including
    // those inside comments.
    if (lines) *lines = t->getLineNumber();
    return out;
}

TEST(Tokenizer, TableOfTexts) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Tok> want;
    };
    const Case cases[] = {
        {"section line", "<sprites> a b c 10 20", {W("<sprites>"), W("a"), W("b"), W("c"), N(10), N(20)}},
        {"hex", "0x1F", {N(31)}},
        {"hex letters both cases", "0xaB", {N(171)}},
        {"digits then word", "12ab", {N(12), W("ab")}},
        {"fraction", "1.25", {N(1.25)}},
        {"minus inside negates", "1-2", {N(-12)}},
        {"lone minus", "-", {N(-0.0)}},
        {"negative", "-7 3", {N(-7), N(3)}},
        {"x after a digit is a word", "5x", {N(5), W("x")}},
        {"word keeps digits", "Level36 x-1.5", {W("Level36"), W("x-1.5")}},
        {"quote keeps blanks", "\"a b\"", {W("a b")}},
        {"empty quote", "\"\" z", {W(""), W("z")}},
        {"no escapes in quotes", "\"a\\\" b", {W("a\\"), W("b")}},
        {"unterminated quote", "\"abc", {W("abc")}},
        {"comment line", ";note\r\n", {}},
        {"comment ends at CR", "a ; b c\r\nd", {W("a"), W("d")}},
        {"comment swallows LF lines", "a ;x\nb\nc", {W("a")}},
        {"comment right after a word", "abc;zz\r\ndef", {W("abc"), W("def")}},
        {"control bytes are blanks", std::string("a\0\tb", 4), {W("a"), W("b")}},
        {"high bytes are word bytes", "\xe9t\xe9", {W("\xe9t\xe9")}},
    };
    // Each failure is labelled with its case name, so one bad row does not hide the others.
    for (const Case& c : cases) EXPECT_EQ(tokens(c.text), c.want) << c.name;
}

// Tok equality cannot tell -0.0 from 0.0, so signbit confirms that "-" alone gives a negative zero
// rather than a plain zero.
TEST(Tokenizer, LoneMinusIsNegativeZero) {
    auto t = tokens("-");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(std::signbit(t[0].num));
}

TEST(Tokenizer, LinesCountCarriageReturnsOnly) {
    int lines = 0;
    tokens(";c\r\na\r\nb\nc\n", true, &lines);
    EXPECT_EQ(lines, 3);
    tokens("a\nb\nc", true, &lines);
    EXPECT_EQ(lines, 1);
}

// With eolIsSignificant(true) the "\r\n" pair yields a single TT_EOL, since the next token is the
// word b, and the one CR leaves the line number at 2.
TEST(Tokenizer, EndOfLineTokensWhenSignificant) {
    std::string text = "a\r\nb";
    Ref<ByteArrayInputStream> in = adopt(new ByteArrayInputStream(text.data(), int(text.size())));
    StreamTokenizer t(in.get());
    t.eolIsSignificant(true);
    EXPECT_EQ(t.nextToken(), StreamTokenizer::TT_WORD);
    EXPECT_EQ(t.nextToken(), StreamTokenizer::TT_EOL);
    EXPECT_EQ(t.toString(), "EOL");
    EXPECT_EQ(t.nextToken(), StreamTokenizer::TT_WORD);
    EXPECT_EQ(t.sval, "b");
    EXPECT_EQ(t.nextToken(), StreamTokenizer::TT_EOF);
    EXPECT_EQ(t.toString(), "EOF");
    EXPECT_EQ(t.getLineNumber(), 2);
}

// pushBack makes the next nextToken() hand back the current token again; the unchanged stream
// position shows no byte was re-read.
TEST(Tokenizer, PushBackReturnsTheSameNumberWithoutReading) {
    std::string text = "42 7";
    Ref<ByteArrayInputStream> in = adopt(new ByteArrayInputStream(text.data(), int(text.size())));
    StreamTokenizer t(in.get());
    t.parseNumbers();
    ASSERT_EQ(t.nextToken(), StreamTokenizer::TT_NUMBER);
    int posAfter = in->getPosition();
    t.pushBack();
    EXPECT_EQ(t.nextToken(), StreamTokenizer::TT_NUMBER);
    EXPECT_EQ(t.nval, 42);
    EXPECT_EQ(in->getPosition(), posAfter);
    EXPECT_EQ(t.nextToken(), StreamTokenizer::TT_NUMBER);
    EXPECT_EQ(t.nval, 7);
}

// After ordinaryChar(','), ',' comes back as its own code. toString() shows a word as its text and
// the number 5 as "5.".
TEST(Tokenizer, OrdinaryCharactersAndToString) {
    std::string text = "a,5";
    Ref<ByteArrayInputStream> in = adopt(new ByteArrayInputStream(text.data(), int(text.size())));
    StreamTokenizer t(in.get());
    t.ordinaryChar(',');
    t.parseNumbers();
    EXPECT_EQ(t.nextToken(), StreamTokenizer::TT_WORD);
    EXPECT_EQ(t.toString(), "a");
    EXPECT_EQ(t.nextToken(), ',');
    EXPECT_EQ(t.toString(), ",");
    EXPECT_EQ(t.nextToken(), StreamTokenizer::TT_NUMBER);
    EXPECT_EQ(t.toString(), "5.");
}

// Without parseNumbers digits are word characters, so "12" is a word.
TEST(Tokenizer, WithoutParseNumbersDigitsAreWords) {
    EXPECT_EQ(tokens("12 ab", false), (std::vector<Tok>{W("12"), W("ab")}));
}

// Passing wordChars a low bound above its high bound leaves the whole table as it was: '<' stays
// ordinary and 'm' stays a word character.
TEST(Tokenizer, WordCharsIgnoresAnEmptyRange) {
    std::string text = "a<b";
    Ref<ByteArrayInputStream> in = adopt(new ByteArrayInputStream(text.data(), int(text.size())));
    StreamTokenizer t(in.get());
    t.ordinaryChar('<');
    t.wordChars('z', 'a');  // high < low: nothing changes
    EXPECT_EQ(t.charTypeOf('<'), StreamTokenizer::CT_ORDINARY);
    EXPECT_EQ(t.charTypeOf('m'), StreamTokenizer::CT_WORD);
}

// Position trace over 5 bytes: read gives 1 at position 1, skip(2) moves to 3, read gives 4 at
// position 4, and skip(100) can only move 1.
TEST(ByteArrayInputStream, ReadSkipReset) {
    const char bytes[] = {1, 2, 3, 4, 5};
    ByteArrayInputStream in(bytes, 5);
    EXPECT_EQ(in.read(), 1);
    EXPECT_EQ(in.skip(2), 2);
    EXPECT_EQ(in.read(), 4);
    EXPECT_EQ(in.skip(100), 1);  // stops at the size
    EXPECT_EQ(in.read(), -1);
    char buf[8] = {};
    // A block read at the end returns 0, not the -1 that single-byte read() returns.
    EXPECT_EQ(in.read(buf, 0, 8), 0);
    EXPECT_EQ(in.skip(-3), 0);   // never moves backwards
    in.reset();
    // After reset, all 5 bytes go in from buf[2], so the last byte lands at buf[6].
    EXPECT_EQ(in.read(buf, 2, 8), 5);
    EXPECT_EQ(buf[2], 1);
    EXPECT_EQ(buf[6], 5);
}

// The test expects a name starting with '+' that matches no item to give an empty stream rather
// than an exception.
TEST(ByteArrayInputStream, MissingArchiveItemIsEmpty) {
    ByteArrayInputStream in(String("+no such item"));
    EXPECT_EQ(in.getSize(), 0);
    EXPECT_EQ(in.read(), -1);
}

TEST(FileInputStream, OpensReadsAndFails) {
    TempDir dir;
    dir.write("f.bin", std::string("\x01\x02\x03", 3));
    // The name is joined to the folder, and getPath() reports the joined path.
    FileInputStream in(String("f.bin"), String(dir.path().c_str()));
    EXPECT_EQ(in.getPath(), String((dir.path() + "/f.bin").c_str()));
    EXPECT_EQ(in.length(), 3);
    EXPECT_EQ(in.read(), 1);
    EXPECT_EQ(in.skip(1), 1);
    EXPECT_EQ(in.read(), 3);
    EXPECT_EQ(in.read(), -1);
    in.reset();
    char buf[4];
    EXPECT_EQ(in.read(buf, 1, 3), 3);
    EXPECT_EQ(buf[1], 1);
    // After close, each read or skip reports nothing read instead of failing.
    in.close();
    EXPECT_EQ(in.read(), -1);
    EXPECT_EQ(in.read(buf, 0, 3), 0);
    EXPECT_EQ(in.skip(1), 0);

    std::string missing = dir.file("missing");
    // A missing file throws an Exception pointer whose message names the path; the catcher owns it
    // and releases it.
    try {
        FileInputStream bad(missing.c_str());
        FAIL() << "no exception";
    } catch (Exception* e) {
        EXPECT_EQ(e->getMessage(), String(("Error Opening " + missing).c_str()));
        e->release();
    }
}

// joinPath inserts a '/' only when the folder is non-empty and does not already end in one.
TEST(FileInputStream, JoinPathAddsOneSlash) {
    EXPECT_EQ(FileInputStream::joinPath(String("d"), String("n")), "d/n");
    EXPECT_EQ(FileInputStream::joinPath(String("d/"), String("n")), "d/n");
    EXPECT_EQ(FileInputStream::joinPath(String(""), String("n")), "n");
}

TEST(ByteArrayOutputStream, CollectsAndGrows) {
    // A capacity of 0 falls back to 100, while 2 is kept as given and grows as bytes arrive.
    ByteArrayOutputStream zero(0);
    EXPECT_EQ(zero.getCapacity(), 100);
    ByteArrayOutputStream out(2);
    EXPECT_EQ(out.getCapacity(), 2);
    // Only the low byte 0x41 is stored, which is why the collected text starts with 'A'.
    out.write(0x141);  // the low 8 bits
    EXPECT_EQ(out.write("bc", 2), 2);
    EXPECT_EQ(out.write(String("de")), 2);
    ByteArray more(3);
    more[0] = 'f';
    more[1] = 'g';
    more[2] = 'h';
    EXPECT_EQ(out.write(more), 3);
    // A null source writes nothing and returns 0.
    EXPECT_EQ(out.write(nullptr, 5), 0);
    ASSERT_EQ(out.size(), 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.getData()), 8), "Abcdefgh");
    // Each write(int) adds the low byte of i, growing well past the initial capacity, so the last
    // byte is 99999 & 0xFF.
    for (int i = 0; i < 100000; ++i) out.write(i);
    EXPECT_EQ(out.size(), 100008);
    ByteArray copy;
    out.toByteArray(copy);
    EXPECT_EQ(copy.size(), 100008);
    EXPECT_EQ(copy[100007], uint8_t(99999 & 0xFF));
}

}  // namespace
