/*
 * Writes every message to standard error as UTF-8, then hands the raw Windows-1252 title and text
 * to the installed presenter, and also supplies the byte conversion and a column-based line
 * wrapper. The presenter lives in one function-local static guarded by presenterLock.
 * showMessageBox copies it under the lock and calls the copy after releasing it, so a modal
 * presenter blocks no other thread, and a presenter that calls setMessageBoxPresenter does not
 * deadlock.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex presenterLock;
MessageBoxPresenter& presenterSlot() {
    static MessageBoxPresenter presenter;
    return presenter;
}

// Unicode code points of the bytes 0x80..0x9F in Windows-1252 (the rest map to themselves).
const unsigned short kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::string windows1252ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        // Only bytes 0x80..0x9F go through the table; every other byte is its own code point, so
        // 0xE9 becomes 0xE9 and is written as C3 A9.
        unsigned cp = b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string wrapText(const std::string& text, size_t columns) {
    if (columns == 0) return text;
    std::string out;
    size_t start = 0;
    // The `<=` lets empty text run once; the loop ends at the break after the last line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // One line of the text: cut into pieces of at most `columns`.
        size_t pos = start;
        // Example with columns 5 and "aa bb cc": rfind finds the space at index 5, "aa bb" is
        // written, pos becomes 6, and the remaining "cc" fits, giving "aa bb\ncc".
        while (end - pos > columns) {
            size_t cut = text.rfind(' ', pos + columns);
            // A space only at or before pos cannot shorten the piece, so the word is cut at
            // exactly `columns`.
            if (cut == std::string::npos || cut <= pos) {
                out.append(text, pos, columns);  // no space to break at: break the word
                pos += columns;
            } else {
                out.append(text, pos, cut - pos);
                pos = cut + 1;
            }
            out.push_back('\n');
        }
        out.append(text, pos, end - pos);
        if (end == text.size()) break;
        out.push_back('\n');
        start = end + 1;
    }
    return out;
}

void showMessageBox(const char* title, const char* text) {
    std::string t = title ? title : "";
    std::string m = text ? text : "";
    std::fprintf(stderr, "%s: %s\n", windows1252ToUtf8(t).c_str(), windows1252ToUtf8(m).c_str());
    std::fflush(stderr);
    MessageBoxPresenter presenter;
    {
        std::lock_guard<std::mutex> hold(presenterLock);
        // The copy is taken under the lock and called outside it, so a presenter that waits for
        // the user holds no lock meanwhile.
        presenter = presenterSlot();
    }
    if (presenter) presenter(t, m);
}

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter) {
    std::lock_guard<std::mutex> hold(presenterLock);
    MessageBoxPresenter old = std::move(presenterSlot());
    presenterSlot() = std::move(presenter);
    return old;
}

}  // namespace platform
