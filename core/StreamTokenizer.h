#pragma once
// Cuts a byte stream into words, quoted strings, numbers, ends of line and single characters,
// driven by a table that gives every byte value one of seven types.
//
// Initial table: bytes 0..32 whitespace, 13 (carriage return) end of line, 33..255 word.  Line
// feed is whitespace: lines, and comments, end at carriage returns only.  Numbers are read only
// after parseNumbers(); quotes have no escape sequences.
#include "core/InputStream.h"  // the source
#include "core/Object.h"       // base class
#include "core/String.h"       // sval

class StreamTokenizer : public Object {
    DECLARE_CLASS(StreamTokenizer)
public:
    // Character types.
    enum { CT_WORD = 0, CT_WHITESPACE = 1, CT_NUMERIC = 2, CT_COMMENT = 3, CT_ORDINARY = 4, CT_EOL = 5, CT_QUOTE = 6 };
    // Token kinds; 0..255 is an ordinary character token.
    enum { TT_WORD = -4, TT_NUMBER = -3, TT_EOL = -2, TT_EOF = -1 };

    // Takes a reference on `stream`.
    explicit StreamTokenizer(InputStream* stream);
    ~StreamTokenizer() override;
    StreamTokenizer(const StreamTokenizer&) = delete;
    StreamTokenizer& operator=(const StreamTokenizer&) = delete;

    void eolIsSignificant(bool on) { eolSignificant = on; }
    void commentChar(int ch) { setType(ch, CT_COMMENT); }
    void quoteChar(int ch) { setType(ch, CT_QUOTE); }
    void ordinaryChar(int ch) { setType(ch, CT_ORDINARY); }
    void whitespaceChars(int low, int high) { setTypes(low, high, CT_WHITESPACE); }
    // '0'..'9', '-' and '.' become numeric.
    void parseNumbers();
    // charType[low..high] := word (nothing when high < low).
    void wordChars(int low, int high) { setTypes(low, high, CT_WORD); }
    // The next nextToken() returns the current token again without reading.
    void pushBack() { pushedBack = true; }
    // Reads the next token; returns ttype.  Throws "Invalid character type" for a byte whose
    // table entry is not one of the seven types, and passes on the stream's exceptions.
    int nextToken();
    // Word: sval; number: the text of nval; "EOL"; "EOF"; or the one ordinary character.
    String toString() const override;

    int getLineNumber() const { return lineNumber; }
    int charTypeOf(int ch) const { return ch >= 0 && ch < 256 ? charType[ch] : -1; }

    // The last token.
    String sval;       // text of a word or quoted token
    double nval = 0;   // value of a number token
    int ttype = TT_EOF;

private:
    void setType(int ch, int type) {
        if (ch >= 0 && ch < 256) charType[ch] = static_cast<unsigned char>(type);
    }
    void setTypes(int low, int high, int type);
    int typeOf(int ch) const { return charType[ch]; }  // ch within 0..255
    void skipComment();
    void readNumber();

    bool eolSignificant = false;
    int lineNumber = 1;
    bool pushedBack = false;
    unsigned char charType[256];
    int peek = -1;
    InputStream* stream;
};
