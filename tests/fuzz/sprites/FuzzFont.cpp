// The bitmap font's glyph table from arbitrary bytes: a picture (the archive's own glyph tables
// are seeds) decoded as the game decodes it, or else the bytes taken as the table's pixels.
// A line of text from the input is measured, painted, moved and copied.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/DataRange.h"
#include "core/Ref.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"
#include "sprites/NewFontSprite.h"
#include "resources/ArchiveFormat.h"  // kMaxItemSize

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > archive::kMaxItemSize) return 0;  // fonts are archive items
    // The text: up to 64 bytes from the front.
    const size_t textLength = data[0] % 65 < size - 1 ? data[0] % 65 : size - 1;
    char text[65];
    std::memcpy(text, data + 1, textLength);
    text[textLength] = 0;
    const uint8_t* rest = data + 1 + textLength;
    const size_t restSize = size - 1 - textLength;

    Ref<Image> table = adopt(new Image(rest, int(restSize)));
    if (!table->isLoaded() && restSize >= 4) {
        // Raw pixels: a table one record (six pixels) wide per row.
        const int rows = int(restSize / 24);
        if (rows > 0) {
            table = adopt(new Image(6, rows, true, false));
            if (table->isLoaded()) std::memcpy(table->pixels(), rest, size_t(rows) * 24);
        }
    }
    // A sheet with a gradient, so drawn glyphs read real pixels.
    Ref<Image> sheet = adopt(new Image(64, 64, true, false));
    for (int i = 0; i < 64 * 64; ++i) sheet->pixels()[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);

    Ref<NewFontSprite> line = adopt(new NewFontSprite());
    line->setFont(sheet.get(), table.get());
    line->setAlign(int(size % 3));
    line->moveTo(int(size % 50), 10);
    line->setText(text);
    for (int c = 0; c < 256; ++c) {
        NewFontSprite::Glyph gl = line->glyphOf(static_cast<unsigned char>(c));
        if (std::abs(gl.sx) > kCoordinateLimit || std::abs(gl.advance) > kCoordinateLimit) std::abort();
    }
    Rectangle b = line->getBounds();
    (void)b;
    Ref<Image> target = adopt(new Image(96, 48, true, false));
    Ref<GraphicsI> g = adopt(target->getGraphics());
    line->paint(g.get());
    line->moveBy(INT32_MAX / 3, -(INT32_MAX / 3));
    line->getBounds();
    Ref<Sprite> copy = adopt(line->clone());
    copy->paint(g.get());
    Rectangle out;
    copy->update(1, out);
    g->dispose();
    return 0;
}
