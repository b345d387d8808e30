/*
 * Defines the predefined colours, and equality as equal argb values between Colors.
 */
#include "core/Color.h"

DEFINE_CLASS(Color, Object)

const Color Color::black(0, 0, 0);
const Color Color::white(255, 255, 255);
const Color Color::red(204, 0, 0);
const Color Color::green(0, 255, 0);
const Color Color::blue(0, 0, 255);
const Color Color::orange(255, 102, 0);
const Color Color::yellow(255, 255, 0);

bool Color::equals(const Object* other) const {
    // The name test also accepts classes derived from Color.
    if (!other || !other->instanceOf("Color")) return false;
    return argb == static_cast<const Color*>(other)->argb;
}
