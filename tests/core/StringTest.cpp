/*
 * Checks String: null text that reads as empty, the capacity rule, borrowed text that is copied
 * before any change, the byte-packing hash, number-to-text conversions, searching and comparing,
 * and thousands grouping with the separators set through platform::setNumberSeparators.
 */
#include <gtest/gtest.h>

#include "core/String.h"
#include "platform/Locale.h"

namespace {

TEST(String, NullTextReadsAsEmpty) {
    // Null text keeps isNull, including in a copy. Otherwise it behaves like "": length 0, equal
    // to "", an empty c_str and a hash of 0.
    String s(static_cast<const char*>(nullptr));
    EXPECT_TRUE(s.isNull());
    EXPECT_EQ(s.length(), 0);
    String empty("");
    EXPECT_TRUE(s.equals(&empty));
    EXPECT_TRUE(s.startsWith(""));
    EXPECT_FALSE(s.startsWith("a"));
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.hashCode(), 0);
    String copy(s);
    EXPECT_TRUE(copy.isNull());
}

TEST(String, CapacityRule) {
    struct Case {
        const char* text;
        int capacity;
    } cases[] = {{"", 16}, {"abc", 16}, {"0123456789abcde", 16}, {"0123456789abcdef", 32}};
    for (const Case& c : cases) EXPECT_EQ(String(c.text).getCapacity(), c.capacity) << c.text;

    String s("0123456789");  // 10 characters, capacity 16
    EXPECT_EQ(s.getCapacity(), 16);
    s.append("abcdefghijklmnopqrst");  // 20 more: grows to hold 31 bytes
    EXPECT_EQ(s.getCapacity(), 32);
    EXPECT_STREQ(s.c_str(), "0123456789abcdefghijklmnopqrst");

    // The int is a requested capacity and the char is the content. The request is rounded up to a
    // multiple of 16, so 16 stays 16 and both 40 and 33 become 48.
    String c(16, 'x');
    EXPECT_EQ(c.getCapacity(), 16);
    EXPECT_STREQ(c.c_str(), "x");
    EXPECT_EQ(String(40, 'y').getCapacity(), 48);
    EXPECT_EQ(String(String("ab"), 33).getCapacity(), 48);

    String grow("a");
    for (int i = 0; i < 15; ++i) grow.append('b');
    EXPECT_EQ(grow.length(), 16);
    EXPECT_EQ(grow.getCapacity(), 32);  // append(char) grows to length + 2 = 18 -> 32
}

TEST(String, BorrowedTextIsNeverWritten) {
    static const char text[] = "borrowed";
    // true makes the String borrow the array: capacity 0 and the same pointer. append and assign
    // copy or drop it without writing into it.
    String b(text, true);
    EXPECT_EQ(b.getCapacity(), 0);
    EXPECT_EQ(b.c_str(), text);
    b.append("!");  // copies before changing
    EXPECT_STREQ(b.c_str(), "borrowed!");
    EXPECT_STREQ(text, "borrowed");
    String b2(text, true);
    b2.assign(static_cast<const char*>(nullptr));
    EXPECT_EQ(b2.length(), 0);
    EXPECT_STREQ(text, "borrowed");
}

TEST(String, HashCode) {
    // Five bytes below 0x80: the fifth goes back to shift 0.
    String five("ABCDE");
    int want = 'A' | ('B' << 8) | ('C' << 16) | ('D' << 24) | 'E';
    EXPECT_EQ(five.hashCode(), want);
    // A byte of 0x80 or above contributes with its sign.
    String high("a\x80");
    // '\x80' is sign-extended to 0xFFFFFF80, shifted by 8 to 0xFFFF8000, then ORed with 'a'.
    // '\xff' alone becomes 0xFFFFFFFF, which is -1.
    EXPECT_EQ(high.hashCode(), int(0xFFFF8000u | 'a'));
    String first("\xff");
    EXPECT_EQ(first.hashCode(), -1);
}

TEST(String, NumberConversions) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {2.5, "2.5"},   {100, "100."},        {3, "3."},          {-0.25, "-0.25"},
        {0.1, "0.1"},   {123456789, "123456789."}, {1e9, "1.e+009"}, {1.5e10, "1.5e+010"},
        {0.05, "5.e-002"}, {1.0 / 3, "0.333333333"}, {0, "0."},
    };
    for (const Case& c : cases) EXPECT_STREQ(String(c.value).c_str(), c.text) << c.value;
    EXPECT_STREQ(String(-42).c_str(), "-42");
    EXPECT_STREQ(String(0).c_str(), "0");
    String s("n=");
    s.append(-7);
    EXPECT_STREQ(s.c_str(), "n=-7");
    EXPECT_STREQ(concat(String("a"), 12).c_str(), "a12");
    EXPECT_STREQ(concat(String("ab"), String("cd")).c_str(), "abcd");
}

TEST(String, Queries) {
    String t("Tesselar data file:name");
    ASSERT_EQ(t.length(), 23);
    // Positions in t: "Tesselar" takes 0-7, so the first 'a' is at 6 and the one in "data" is at
    // 10. "name" starts at 19, so a search from 21 fails, and the last 'a' is at 20.
    String clock("0123456789abcd:wxyz");  // 19 characters, colon at 14
    EXPECT_EQ(clock.indexOf(':'), 14);
    EXPECT_STREQ(clock.substring(0, 14).c_str(), "0123456789abcd");
    EXPECT_STREQ(clock.substring(15).c_str(), "wxyz");
    // A start past the end gives an empty string rather than failing.
    EXPECT_STREQ(clock.substring(99).c_str(), "");
    EXPECT_EQ(String("").indexOf('a'), -1);
    EXPECT_EQ(t.indexOf("a", 0), 6);
    EXPECT_EQ(t.indexOf("a", 7), 10);
    // An empty pattern gives 0 whatever the start.
    EXPECT_EQ(t.indexOf("", 5), 0);
    EXPECT_EQ(t.indexOf("name", 21), -1);
    EXPECT_EQ(t.lastIndexOf('a'), 20);
    EXPECT_TRUE(String("GAME.DLL").endsWith(".DLL"));
    EXPECT_FALSE(String("GAME.DLL").endsWith(".dll"));
    EXPECT_FALSE(String("dll").endsWith("x.dll"));
    EXPECT_TRUE(String("+datfile").startsWith("+"));
    EXPECT_TRUE(String("Hello").equalsIgnoreCase("hELLO"));
    EXPECT_TRUE(String("\xc9t\xe9").equalsIgnoreCase("\xe9T\xc9"));  // accented letters fold too
    EXPECT_FALSE(String("Hello").equalsText("hello"));
    String a("x");
    // Appending a string to itself reads the old text before it grows.
    a.append(a);
    EXPECT_STREQ(a.c_str(), "xx");
}

TEST(String, FormatThousands) {
    // The second argument is the grouping mark: ('.', ',') groups with commas and (',', '.') with
    // dots.
    platform::setNumberSeparators('.', ',');
    struct Case {
        int value;
        const char* comma;
        const char* dot;
    } cases[] = {{1234567, "1,234,567", "1.234.567"}, {999, "999", "999"}, {0, "0", "0"},
                 {1000, "1,000", "1.000"}, {-1234, "-1,234", "-1.234"}};
    String out;
    for (const Case& c : cases) {
        platform::setNumberSeparators('.', ',');
        // out is overwritten on each call, not appended to. A minus sign stays in front of the
        // first group.
        formatThousands(c.value, out);
        EXPECT_STREQ(out.c_str(), c.comma);
        platform::setNumberSeparators(',', '.');
        formatThousands(c.value, out);
        EXPECT_STREQ(out.c_str(), c.dot);
    }
}

}  // namespace
