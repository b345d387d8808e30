/*
 * Pairs with DECLARE_CLASS in the header, naming Object as StoneEntry's base.
 */
#include "game/board/StoneEntry.h"

#include "core/Class.h"  // DEFINE_CLASS

DEFINE_CLASS(StoneEntry, Object)
