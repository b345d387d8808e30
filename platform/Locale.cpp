/*
 * Reads the decimal and thousands separators of the environment's numeric locale once, turns each
 * into a single Windows-1252 byte, and keeps them in two atomics. Both getters and the setter
 * first pass through std::call_once with readLocale, so the locale is read before any value is
 * returned or replaced, and a later first read can never overwrite what setNumberSeparators
 * stored.
 */
#include "platform/Locale.h"

#include <atomic>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

namespace platform {
namespace {

// Zero means "not read yet"; readLocale writes a separator only while it is still zero.
std::atomic<char> decimalSep{0};
std::atomic<char> thousandsSep{0};
std::once_flag readOnce;

// One locale separator (UTF-8 in a modern locale) as a Windows-1252 byte.
char toAnsi(const char* s, char fallback) {
    // A null or empty separator from the locale takes the fallback.
    if (!s || !*s) return fallback;
    unsigned char c0 = static_cast<unsigned char>(s[0]);
    // A plain ASCII byte is already the Windows-1252 byte.
    if (c0 < 0x80) return static_cast<char>(c0);
    // U+00A0 and U+202F (no-break spaces) both become the Windows-1252 no-break space.
    if (c0 == 0xC2 && static_cast<unsigned char>(s[1]) == 0xA0) return static_cast<char>(0xA0);
    if (c0 == 0xE2 && static_cast<unsigned char>(s[1]) == 0x80 && static_cast<unsigned char>(s[2]) == 0xAF)
        return static_cast<char>(0xA0);
    if (c0 == 0xE2 && static_cast<unsigned char>(s[1]) == 0x80 && static_cast<unsigned char>(s[2]) == 0x99)
        return '\'';  // right single quotation mark, used in Swiss locales
    // Any other multibyte separator has no single-byte form here and takes the fallback.
    return fallback;
}

void readLocale() {
    char dec = '.', thou = ',';
    // The empty name takes LC_NUMERIC from the environment; when that fails, '.' and ',' stay.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (loc) {
        const char* d = nl_langinfo_l(RADIXCHAR, loc);
        const char* t = nl_langinfo_l(THOUSEP, loc);
        dec = toAnsi(d, '.');
        // The thousands fallback avoids the decimal byte: a locale giving ',' as decimal and no
        // thousands separator gets '.'.
        thou = toAnsi(t, dec == ',' ? '.' : ',');
        freelocale(loc);
    }
    char expected = 0;
    decimalSep.compare_exchange_strong(expected, dec);
    expected = 0;
    thousandsSep.compare_exchange_strong(expected, thou);
}

}  // namespace

char thousandsSeparator() {
    std::call_once(readOnce, readLocale);
    return thousandsSep.load();
}

char decimalSeparator() {
    std::call_once(readOnce, readLocale);
    return decimalSep.load();
}

void setNumberSeparators(char decimal, char thousands) {
    std::call_once(readOnce, readLocale);
    decimalSep.store(decimal);
    thousandsSep.store(thousands);
}

}  // namespace platform
