/*
 * Tokenizes an input stream one byte at a time, keeping at most one byte of lookahead in peek
 * between calls; a value outside 0..255 means nothing is held and the next byte must be read.
 * nextToken skips whitespace, comments and, unless they are significant, ends of line. It then
 * picks a token kind from the type of the first byte. readNumber and skipComment leave the byte
 * that stopped them in peek for the next call. The stream reference taken in the constructor is
 * released in the destructor.
 */
#include "core/StreamTokenizer.h"

#include "core/Exception.h"

DEFINE_CLASS(StreamTokenizer, Object)

StreamTokenizer::StreamTokenizer(InputStream* s) : stream(s) {
    if (stream) stream->addRef();
    // Bytes 0 through 32 start as whitespace and the rest as word characters; 13 is then
    // overwritten as end of line.
    for (int i = 0; i < 256; ++i) charType[i] = i <= 32 ? CT_WHITESPACE : CT_WORD;
    charType[13] = CT_EOL;
}

StreamTokenizer::~StreamTokenizer() {
    if (stream) stream->release();
}

void StreamTokenizer::setTypes(int low, int high, int type) {
    if (low < 0) low = 0;
    if (high > 255) high = 255;
    // Only low is clamped from below and high from above; a range with high below low changes
    // nothing.
    for (int c = low; c <= high; ++c) charType[c] = static_cast<unsigned char>(type);
}

void StreamTokenizer::parseNumbers() {
    setTypes('0', '9', CT_NUMERIC);
    setType('-', CT_NUMERIC);
    setType('.', CT_NUMERIC);
}

// Reads on until a character of type end of line (left in peek) or the end of input.
void StreamTokenizer::skipComment() {
    do {
        peek = stream ? stream->read() : -1;
    } while (peek >= 0 && peek < 256 && typeOf(peek) != CT_EOL);
}

namespace {
int digitValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}
bool isHexLetter(int c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
}  // namespace

// The number starting at peek: a minus anywhere negates, "x" while the value is still 0
// switches to hexadecimal, a point marks where the fraction starts.
void StreamTokenizer::readNumber() {
    double value = 0.0;
    bool negative = false, hex = false;
    int point = -1, digits = 0;
    int c = peek;
    for (;;) {
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            point = digits;
        } else if (c == 'x') {
            hex = true;
        } else {
            ++digits;
            value = hex ? value * 16.0 + digitValue(c) : value * 10.0 + (c - '0');
        }
        c = stream ? stream->read() : -1;
        if (c < 0 || c > 255) break;
        // 'x' continues the number only while the value is still 0, and a hex letter only after
        // 'x'; any other byte that is not numeric ends it.
        bool goOn = typeOf(c) == CT_NUMERIC || (c == 'x' && value == 0.0) || (hex && isHexLetter(c));
        if (!goOn) break;
    }
    if (point != -1)
        for (int i = point; i < digits; ++i) value *= 0.1;
    nval = negative ? -value : value;
    peek = c;
}

int StreamTokenizer::nextToken() {
    if (pushedBack) {
        pushedBack = false;
        return ttype;
    }
    if (peek < 0 || peek > 255) peek = stream ? stream->read() : -1;
    // Checked once here for a byte already held; the loop below checks each byte it reads.
    // skipComment leaves the end-of-line byte, so that line is still counted or returned as a
    // token.
    if (peek >= 0 && peek < 256 && typeOf(peek) == CT_COMMENT) skipComment();
    while (peek >= 0 && peek < 256 &&
           (typeOf(peek) == CT_WHITESPACE || (typeOf(peek) == CT_EOL && !eolSignificant))) {
        if (typeOf(peek) == CT_EOL) ++lineNumber;
        peek = stream ? stream->read() : -1;
        if (peek < 0 || peek > 255) {
            ttype = TT_EOF;
            return ttype;
        }
        if (typeOf(peek) == CT_COMMENT) skipComment();
    }
    if (peek < 0 || peek > 255) {
        ttype = TT_EOF;
        return ttype;
    }
    switch (typeOf(peek)) {
    case CT_WORD: {
        ttype = TT_WORD;
        sval.assign(char(peek));
        for (;;) {
            peek = stream ? stream->read() : -1;
            if (peek < 0 || peek > 255) break;
            int t = typeOf(peek);
            // Numeric bytes continue a word that began with a word byte, so "a1" is one word.
            if (t != CT_WORD && t != CT_NUMERIC) break;
            sval.append(char(peek));
        }
        break;
    }
    case CT_NUMERIC:
        readNumber();
        ttype = TT_NUMBER;
        break;
    case CT_ORDINARY:
        ttype = peek;
        // Setting peek to -1 consumes the character, so the next call reads afresh.
        peek = -1;
        break;
    case CT_EOL:
        ++lineNumber;
        ttype = TT_EOL;
        peek = -1;
        break;
    case CT_QUOTE: {
        ttype = TT_WORD;
        sval.assign("");
        for (;;) {
            int c = stream ? stream->read() : -1;
            // An unterminated quote ends at end of input and still returns a word holding the text
            // read so far.
            if (c < 0 || c > 255) {
                peek = -1;
                return ttype;
            }
            // Any byte of quote type closes the string, not only the one that opened it.
            if (typeOf(c) == CT_QUOTE) break;
            sval.append(char(c));
        }
        // Reads past the closing quote so peek holds the following byte.
        peek = stream ? stream->read() : -1;
        break;
    }
    default:
        throw new Exception("Invalid character type");
    }
    return ttype;
}

String StreamTokenizer::toString() const {
    switch (ttype) {
    case TT_WORD: return sval;
    case TT_NUMBER: return String(nval);
    case TT_EOL: return String("EOL");
    case TT_EOF: return String("EOF");
    default: return String(1, char(ttype));
    }
}
