// Run-time class name of the event base the shell's events derive from.
#include "sprites/SpriteHost.h"

DEFINE_CLASS(SpriteEvent, Object)
