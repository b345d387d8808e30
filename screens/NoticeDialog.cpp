/*
 * Shows a short message in a fixed number of centred text lines and fades out on "bok".
 * attachNames reads the line width from the data and clones the "Text" child into kLines lines
 * spaced below it. showNotice breaks the text with wrap, using the first line as a measuring
 * sprite, marks overflow with "...", then fills every line and fades in. wrap is static and takes
 * its measure as a function, so it can work with any width rule.
 */
#include "screens/NoticeDialog.h"

#include "core/Class.h"            // DEFINE_CREATABLE_CLASS
#include "resources/DataLoader.h"  // attachNames

DEFINE_CREATABLE_CLASS(NoticeDialog, DialogSprite)

NoticeDialog::NoticeDialog() = default;
NoticeDialog::~NoticeDialog() = default;

void NoticeDialog::attachNames(DataLoader* loader) {
    DialogSprite::attachNames(loader);
    // The first data number is the width in pixels a line may take.
    if (loader && loader->getData().size() > 0) lineWidth = paramAt(loader->getData(), 0);
    Sprite* t = findChild("Text");
    // Once the lines exist, a later call adds no copies.
    if (!t || !t->instanceOf("NewFontSprite") || lines[0]) return;  // made once
    auto* model = static_cast<NewFontSprite*>(t);
    // Line spacing is 6/5 of the model's height plus 2: a height of 20 gives 26 pixels.
    const int pitch = model->getHeight() * 6 / 5 + 2;
    for (int i = 0; i < kLines; ++i) {
        lines[i] = adopt(static_cast<NewFontSprite*>(model->clone()));
        lines[i]->setText("");
        lines[i]->setAlign(1);
        lines[i]->moveTo(model->getX(), model->getY() + i * pitch);
        appendChild(lines[i].get());
    }
}

std::vector<std::string> NoticeDialog::wrap(const std::string& text, int maxWidth,
                                            const std::function<int(const std::string&)>& widthOf) {
    std::vector<std::string> out;
    size_t start = 0;
    // Using <= lets text that is empty or ends with '\n' still yield a final empty line: "" gives
    // one empty line and "a\n" gives "a" and "".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        size_t pos = 0;
        while (pos < paragraph.size()) {
            size_t wordEnd = paragraph.find(' ', pos);
            if (wordEnd == std::string::npos) wordEnd = paragraph.size();
            const std::string word = paragraph.substr(pos, wordEnd - pos);
            pos = wordEnd + 1;
            // Runs of spaces produce empty words, which are skipped, so they never widen a line.
            if (word.empty()) continue;
            const std::string joined = line.empty() ? word : line + " " + word;
            if (widthOf(joined) <= maxWidth) {
                line = joined;
                continue;
            }
            if (!line.empty()) out.push_back(line);
            // A word wider than a line is cut where it no longer fits (at least one character
            // a line, so a narrow width cannot stall).
            line = word;
            while (widthOf(line) > maxWidth && line.size() > 1) {
                size_t n = 1;
                while (n < line.size() && widthOf(line.substr(0, n + 1)) <= maxWidth) ++n;
                out.push_back(line.substr(0, n));
                line.erase(0, n);
            }
        }
        // Each paragraph ends with its open line, which is empty for an empty paragraph.
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

void NoticeDialog::showNotice(const char* text) {
    if (!lines[0]) return;
    // The first line is reused to measure, so its text changes during wrapping; the final loop
    // sets every line again.
    NewFontSprite* measurer = lines[0].get();
    std::vector<std::string> wrapped = wrap(text ? text : "", lineWidth, [measurer](const std::string& s) {
        measurer->setText(s.c_str());
        return measurer->getWidth();
    });
    if (wrapped.size() > size_t(kLines)) {
        wrapped.resize(kLines);
        std::string& last = wrapped.back();
        // Characters are dropped from the last kept line until it fits with "..." added; if
        // nothing fits, the line becomes "..." alone.
        while (!last.empty()) {
            measurer->setText((last + "...").c_str());
            if (measurer->getWidth() <= lineWidth) break;
            last.pop_back();
        }
        last += "...";
    }
    for (int i = 0; i < kLines; ++i) lines[i]->setText(size_t(i) < wrapped.size() ? wrapped[size_t(i)].c_str() : "");
    fadeIn();
}

int NoticeDialog::hitButton(SpriteEvent* e) {
    const int result = DialogSprite::hitButton(e);
    // The result passes through unchanged, so the caller still sees the click.
    if (result == BUTTON && clickedName.equalsIgnoreCase("bok")) fadeOut();
    return result;
}

String NoticeDialog::lineText(int i) const {
    return i >= 0 && i < kLines && lines[i] ? lines[i]->getText() : String();
}
