/*
 * Run-time class-name tests for the array classes and their bases.
 */
#include "core/Arrays.h"

DEFINE_CLASS(IntArray, Object)
DEFINE_CLASS(ByteArray, Object)
DEFINE_CLASS(ObjectArray, Object)
DEFINE_CLASS(StringArray, ObjectArray)
DEFINE_CLASS(SpriteArray, ObjectArray)
DEFINE_CLASS(ImageArray, ObjectArray)
