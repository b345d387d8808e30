#pragma once
// Resamples a source image: stretches it (or a part of it) to a size, or rotates and scales it.
// The scaler keeps its latest result and replaces it on the next call; callers that keep a
// result take their own reference.
#include "core/Object.h"     // base class
#include "core/Rectangle.h"  // source areas
#include "core/Ref.h"        // source and result
#include "gfx/Image.h"       // source and result

class BitmapScaler : public Object {
    DECLARE_CLASS(BitmapScaler)
public:
    explicit BitmapScaler(Image* source);
    ~BitmapScaler() override;

    // The source (or its area, cut to the source) stretched to width x height (each at least
    // 1).  quality 0: nearest pixel; 1 (any other value): area averaging when shrinking and
    // linear interpolation when growing, on premultiplied alpha.  Lent (owned by the scaler);
    // null when the source has no pixels or the area is empty.
    Image* scale(int width, int height, const Rectangle* area, int quality);
    // The source (or its area) rotated by angle (radians, clockwise on screen) and scaled by
    // factor.  Quarter turns at factor 1 are exact pixel copies.  Otherwise the area's corners
    // mapped through the matrix give the size, and every result pixel samples the source
    // through the inverse matrix in 16.16 fixed point: the nearest pixel, or with `smooth` the
    // four around the sample point weighted by its fractions.  Samples outside the area are
    // transparent.  Lent; null as for scale, or for a factor not above 0.
    Image* rotateScale(double angle, const Rectangle* area, bool smooth, double factor);

    Image* getSource() const { return source.get(); }
    Image* getResult() const { return result.get(); }

private:
    // The area cut to the source; false when nothing is left.
    bool sourceArea(const Rectangle* area, Rectangle& out) const;
    Image* newResult(int width, int height);

    Ref<Image> source;
    Ref<Image> result;
};
