#pragma once
// The engine's text: a mutable, NUL-terminated byte string in Windows-1252.  Used as a value
// (embedded, copied on assignment) and as the key of every name table.
#include "core/Object.h"  // base class

class String : public Object {
    DECLARE_CLASS(String)
public:
    String() = default;
    String(const String& other);
    String(String&& other) noexcept;
    // Null text gives the empty string; borrow keeps the pointer itself (the caller keeps the
    // text alive and unchanged for the string's life) instead of copying it.
    String(const char* text, bool borrow = false);
    String(const String& other, int minCapacity);
    // The bytes [begin, end) of `bytes`.
    String(const char* bytes, int begin, int end);
    // The one-character text ch.
    String(int minCapacity, char ch);
    explicit String(int value);
    // Nine significant digits: fixed notation from 0.1 up to below 1e9, else exponent notation
    // ("1.5e+010"); trailing fraction zeros are dropped but the point stays ("100.").
    explicit String(double value);
    ~String() override;

    String& operator=(const String& other) { assign(other); return *this; }
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text) { assign(text); return *this; }

    void assign(const String& other);
    void assign(const char* text);
    void assign(char ch);
    void append(const char* text);
    void append(const String& other);
    void append(int value);
    void append(char ch);
    // Appends `count` bytes (which may include NULs and need no terminator).
    void appendBytes(const char* bytes, int count);
    void ensureCapacity(int bytes);

    int length() const { return len; }
    int getCapacity() const { return capacity; }
    bool isNull() const { return data == nullptr; }
    // The text; never null (the empty text for a null string).
    const char* c_str() const { return data ? data : ""; }
    char charAt(int i) const { return data[i]; }
    // Direct access to the owned buffer (the caller keeps within length).
    char* buffer() { return data; }

    bool startsWith(const char* text) const;
    bool endsWith(const char* text) const;
    bool equals(const Object* other) const override;
    bool equalsText(const char* text) const;
    bool equalsIgnoreCase(const String& other) const;
    bool equalsIgnoreCase(const char* text) const;
    int indexOf(char ch) const;
    int indexOf(const char* text, int from = 0) const;
    int lastIndexOf(char ch) const;
    String substring(int begin) const;
    String substring(int begin, int end) const;

    int hashCode() const override;
    String toString() const override { return *this; }

    bool operator==(const String& o) const { return equalsText(o.c_str()); }
    bool operator==(const char* t) const { return equalsText(t); }

    // Windows-1252 case folding of one byte (A-Z and the accented letters).
    static unsigned char foldCase(unsigned char c);

private:
    void allocateFor(int textLength);  // replace the buffer for a text of that length
    void grow(int minBytes);            // keep the text, capacity at least minBytes

    char* data = nullptr;
    int capacity = 0;  // 0: data is not owned
    int len = 0;
};

String concat(const String& a, const String& b);
String concat(const String& a, int n);
// Decimal digits of a non-negative value grouped in threes by the locale's thousands separator.
void formatThousands(int value, String& out);
