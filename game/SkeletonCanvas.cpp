#include "game/SkeletonCanvas.h"

#include "core/Class.h"

DEFINE_CREATABLE_CLASS(SkeletonCanvas, GameCanvas2)

SkeletonCanvas::SkeletonCanvas() = default;

SkeletonCanvas::~SkeletonCanvas() = default;

void SkeletonCanvas::init(const String& dir, User* user, const String& name, int opt) {
    GameCanvas2::init(dir, user, name.length() > 0 ? name : String("Skeleton.dat"), opt);
}

void SkeletonCanvas::onDeactivate() { setDeactivated(true); }

void SkeletonCanvas::setState(int k) {
    ObjectLock hold(this);
    previousState = state;
    state = k;
}
