/*
 * Implements a byte string that either owns a heap buffer or borrows caller text. data points at
 * NUL-terminated text of len bytes, and capacity is the size of the owned buffer. Capacity 0 with
 * non-null data marks borrowed text, which is never written or freed, so the first change needing
 * room copies it into a new buffer. Every allocation and release goes through one mutex-guarded
 * pair of helpers. Free functions build concatenations and format numbers with thousands
 * separators.
 */
#include "core/String.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/Class.h"
#include "platform/Locale.h"

DEFINE_CLASS(String, Object)

namespace {

// Buffers are replaced under one process-wide lock, as every string operation expects.
std::mutex bufferLock;

// Capacity for a text of n characters: the next multiple of 16 above n.
int capacityForText(int n) { return (n + 16) & ~15; }
// Capacity holding at least m bytes: the multiple of 16 at or above m.
int capacityForBytes(int m) { return (m + 15) & ~15; }

char* allocBuffer(int cap) {
    std::lock_guard<std::mutex> hold(bufferLock);
    return static_cast<char*>(std::malloc(size_t(cap)));
}

void freeBuffer(char* p) {
    std::lock_guard<std::mutex> hold(bufferLock);
    std::free(p);
}

int textLength(const char* t) { return t ? int(std::strlen(t)) : 0; }

}  // namespace

String::String(const String& other) : Object() {
    if (other.data) {
        allocateFor(other.len);
        // Copies len + 1 bytes so the terminating NUL comes along; a copy of a borrowed string
        // owns its own buffer.
        std::memcpy(data, other.data, size_t(other.len) + 1);
        len = other.len;
    }
}

// Takes over the buffer, borrowed or owned, and leaves other with null data and capacity 0, so its
// destructor frees nothing.
String::String(String&& other) noexcept : Object() {
    data = other.data;
    capacity = other.capacity;
    len = other.len;
    other.data = nullptr;
    other.capacity = 0;
    other.len = 0;
}

// With borrow set, capacity stays 0 and data points at the caller's text, which must therefore
// outlive this string.
String::String(const char* text, bool borrow) {
    if (!text) return;
    if (borrow) {
        data = const_cast<char*>(text);
        len = textLength(text);
        return;
    }
    int n = textLength(text);
    allocateFor(n);
    std::memcpy(data, text, size_t(n) + 1);
    len = n;
}

String::String(const String& other, int minCapacity) : Object() {
    int cap = capacityForBytes(minCapacity);
    // A capacity too small for other's text is replaced by the normal one. concat passes the
    // combined length plus one, so its append fits without a second allocation.
    if (cap < other.len + 1) cap = capacityForText(other.len);
    data = allocBuffer(cap);
    capacity = cap;
    len = other.len;
    if (other.data) std::memcpy(data, other.data, size_t(len));
    data[len] = 0;
}

String::String(const char* bytes, int begin, int end) {
    // Copies bytes from begin up to end and adds a NUL; an end before begin gives an empty string.
    int n = end - begin;
    if (n < 0) n = 0;
    allocateFor(n);
    if (n > 0) std::memcpy(data, bytes + begin, size_t(n));
    data[n] = 0;
    len = n;
}

String::String(int minCapacity, char ch) {
    // At least 16 bytes, so the one character and its NUL fit even for a minCapacity of 0.
    int cap = minCapacity > 16 ? capacityForBytes(minCapacity) : 16;
    data = allocBuffer(cap);
    capacity = cap;
    data[0] = ch;
    data[1] = 0;
    len = 1;
}

String::String(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    assign(buf);
}

String::String(double value) {
    char buf[64];
    double mag = std::fabs(value);
    if (value == 0.0) {
        std::snprintf(buf, sizeof buf, "0.");
    } else if (std::isnan(value) || std::isinf(value)) {
        std::snprintf(buf, sizeof buf, "%s", std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
    } else if (mag >= 0.1 && mag < 1e9) {
        // Fixed notation with nine significant digits in all. 3.5 gets 8 decimals, prints
        // 3.50000000 and is trimmed to 3.5; 123 prints 123.000000 and is trimmed to "123.".
        int intDigits = mag >= 1.0 ? int(std::floor(std::log10(mag))) + 1 : 0;
        int decimals = 9 - intDigits;
        if (decimals < 0) decimals = 0;
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        char* end = buf + std::strlen(buf);
        // With 0 decimals printf gives no point, so one is appended; whole numbers always end in a
        // point.
        if (std::strchr(buf, '.') == nullptr) {
            *end++ = '.';
            *end = 0;
        } else {
            while (end[-1] == '0') *--end = 0;
        }
    } else {
        // Outside 0.1..1e9, the mantissa's trailing zeros are trimmed and the exponent is printed
        // with a sign and at least three digits: 1e9 becomes 1.e+009 and 0.05 becomes 5.e-002.
        char tmp[32];
        std::snprintf(tmp, sizeof tmp, "%.8e", value);  // d.dddddddde±XX
        char* e = std::strchr(tmp, 'e');
        int exponent = std::atoi(e + 1);
        *e = 0;
        char* end = tmp + std::strlen(tmp);
        while (end[-1] == '0') *--end = 0;
        std::snprintf(buf, sizeof buf, "%se%c%03d", tmp, exponent < 0 ? '-' : '+', std::abs(exponent));
    }
    assign(buf);
}

String::~String() {
    if (capacity > 0) freeBuffer(data);
}

String& String::operator=(String&& other) noexcept {
    if (this == &other) return *this;
    if (capacity > 0) freeBuffer(data);
    data = other.data;
    capacity = other.capacity;
    len = other.len;
    other.data = nullptr;
    other.capacity = 0;
    other.len = 0;
    return *this;
}

void String::allocateFor(int textLength) {
    int cap = capacityForText(textLength);
    // The old text is dropped, not copied; callers write the new text afterwards. Sizes round up
    // past the NUL: 15 characters get 16 bytes, 16 get 32.
    char* fresh = allocBuffer(cap);
    if (capacity > 0) freeBuffer(data);
    data = fresh;
    capacity = cap;
}

void String::grow(int minBytes) {
    int cap = capacityForBytes(minBytes);
    char* fresh = allocBuffer(cap);
    // Unlike allocateFor, grow keeps the current text and its NUL; with no data the new buffer
    // starts as an empty string.
    if (data) std::memcpy(fresh, data, size_t(len) + 1);
    else fresh[0] = 0;
    if (capacity > 0) freeBuffer(data);
    data = fresh;
    capacity = cap;
}

void String::assign(const String& other) {
    if (this == &other) return;
    int n = other.len;
    // Reuses an owned buffer that is large enough; borrowed text has capacity 0 and is always
    // replaced.
    if (!data || capacity < n + 1) allocateFor(n);
    if (n > 0) std::memmove(data, other.data, size_t(n));
    data[n] = 0;
    len = n;
}

void String::assign(const char* text) {
    if (!text) {
        if (len > 0) {
            len = 0;
            if (capacity > 0) data[0] = 0;  // keep the owned buffer
            else data = nullptr;            // never write into borrowed text
        }
        return;
    }
    int n = textLength(text);
    // Text inside this string's owned buffer is moved down in place, because allocateFor would
    // free it before the copy.
    if (data && capacity >= n + 1 && text >= data && text < data + capacity) {
        std::memmove(data, text, size_t(n) + 1);
        len = n;
        return;
    }
    if (!data || capacity < n + 1) allocateFor(n);
    std::memcpy(data, text, size_t(n) + 1);
    len = n;
}

void String::assign(char ch) {
    char t[2] = {ch, 0};
    assign(t);
}

void String::appendBytes(const char* bytes, int count) {
    if (count <= 0) return;
    // The >= keeps a byte for the NUL. Borrowed text has capacity 0, so any append to it takes
    // this branch and is copied out first.
    if (len + count >= capacity) {
        // The appended bytes may live inside our own buffer.
        String keep;
        // grow frees the old buffer, so source bytes inside it are first copied into keep and the
        // pointer moved there.
        if (data && bytes >= data && bytes < data + len + 1) {
            keep.assign(*this);
            bytes = keep.data + (bytes - data);
        }
        grow(len + count + 1);
        std::memcpy(data + len, bytes, size_t(count));
    } else {
        std::memmove(data + len, bytes, size_t(count));
    }
    len += count;
    data[len] = 0;
}

void String::append(const char* text) {
    if (!text) return;
    appendBytes(text, textLength(text));
}

void String::append(const String& other) {
    if (other.len == 0) return;
    if (&other == this) {
        String copy(other);
        appendBytes(copy.data, copy.len);
        return;
    }
    appendBytes(other.data, other.len);
}

void String::append(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    append(buf);
}

void String::append(char ch) {
    if (len + 1 >= capacity) grow(len + 2);
    data[len++] = ch;
    data[len] = 0;
}

// Always reallocates, never below len + 1, so the text survives.
void String::ensureCapacity(int bytes) { grow(bytes < len + 1 ? len + 1 : bytes); }

bool String::startsWith(const char* text) const {
    int n = textLength(text);
    if (n == 0) return true;
    if (n > len) return false;
    return std::memcmp(data, text, size_t(n)) == 0;
}

bool String::endsWith(const char* text) const {
    int n = textLength(text);
    if (n > len) return false;
    if (n == 0) return true;
    return std::memcmp(data + len - n, text, size_t(n)) == 0;
}

bool String::equals(const Object* other) const {
    if (!other || !other->instanceOf("String")) return false;
    return equalsText(static_cast<const String*>(other)->c_str());
}

bool String::equalsText(const char* text) const { return std::strcmp(c_str(), text ? text : "") == 0; }

unsigned char String::foldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // A..Z and 0xC0..0xDE except 0xD7 fold by adding 32; the four cases below fold in pairs.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
        case 0x8A: return 0x9A;  // S caron
        case 0x8C: return 0x9C;  // OE
        case 0x8E: return 0x9E;  // Z caron
        case 0x9F: return 0xFF;  // Y diaeresis
        default: return c;
    }
}

bool String::equalsIgnoreCase(const char* text) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (;; ++a, ++b) {
        if (foldCase(*a) != foldCase(*b)) return false;
        // The folded bytes already matched and only 0 folds to 0, so a NUL here means both texts
        // ended together.
        if (*a == 0) return true;
    }
}

bool String::equalsIgnoreCase(const String& other) const { return equalsIgnoreCase(other.c_str()); }

int String::indexOf(char ch) const {
    for (int i = 0; i < len; ++i)
        if (data[i] == ch) return i;
    return -1;
}

int String::indexOf(const char* text, int from) const {
    int n = textLength(text);
    if (n == 0) return 0;
    if (from < 0) from = 0;
    for (int i = from; i + n <= len; ++i)
        if (std::memcmp(data + i, text, size_t(n)) == 0) return i;
    return -1;
}

int String::lastIndexOf(char ch) const {
    for (int i = len - 1; i >= 0; --i)
        if (data[i] == ch) return i;
    return -1;
}

String String::substring(int begin) const {
    if (begin > len) begin = len;
    if (begin < 0) begin = 0;
    return String(c_str(), begin, len);
}

String String::substring(int begin, int end) const {
    if (begin < 0) begin = 0;
    if (end > len) end = len;
    // Bounds are clamped, so (5, 2) or a begin past the end yields an empty string.
    if (end < begin) end = begin;
    return String(c_str(), begin, end);
}

int String::hashCode() const {
    uint32_t h = 0;
    int shift = 0;
    for (int i = 0; i < len; ++i) {
        // Bytes are sign-extended, so a byte of 0x80 or above sets every bit above its position.
        // Bytes are ORed in at shifts 0, 8, 16 and 24, then from 0 again, so "AB" hashes to
        // 0x4241.
        int32_t b = static_cast<signed char>(data[i]);
        h |= static_cast<uint32_t>(b) << shift;
        shift += 8;
        if (shift > 24) shift = 0;
    }
    return static_cast<int32_t>(h);
}

String concat(const String& a, const String& b) {
    String s(a, a.length() + b.length() + 1);
    s.append(b);
    return s;
}

String concat(const String& a, int n) {
    String s(a);
    s.append(n);
    return s;
}

void formatThousands(int value, String& out) {
    // Negative values keep their sign in front of the grouped digits.
    char digits[16];
    // Unsigned arithmetic turns the most negative int into its magnitude without overflow.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    std::snprintf(digits, sizeof digits, "%u", magnitude);
    int n = int(std::strlen(digits));
    char sep = platform::thousandsSeparator();
    char buf[32];
    int k = 0;
    if (value < 0) buf[k++] = '-';
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit that has a multiple of three digits to its right:
        // 1234567 becomes 1,234,567 with a comma separator.
        if (i > 0 && (n - i) % 3 == 0) buf[k++] = sep;
        buf[k++] = digits[i];
    }
    buf[k] = 0;
    out.assign(buf);
}
