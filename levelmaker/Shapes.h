#pragma once
// Board outlines: recognisable figures (heart, star, house, fish, ...) as inside tests on a
// plane, each normalised to its own bounding box.
#include <string>  // names
#include <vector>  // the list

namespace levelmaker {

class BoardShape {
public:
    virtual ~BoardShape() = default;
    const std::string& name() const { return label; }
    // Width / height of the figure.
    double aspect() const { return ratio; }
    // Share of the bounding box the figure fills (0..1).
    double fill() const { return filled; }
    // True when (x, y) lies inside; x and y run over 0..1 across the bounding box, y downwards.
    bool contains(double x, double y) const;
    // Finds the figure's bounding box, aspect and fill (once, after construction).
    void measure();

protected:
    explicit BoardShape(std::string name) : label(std::move(name)) {}
    // The raw figure, drawn roughly within -1.5 .. 1.5 (y downwards).
    virtual bool raw(double x, double y) const = 0;

private:
    std::string label;
    double ratio = 1, filled = 1;
    double x0 = -1, y0 = -1, x1 = 1, y1 = 1;
};

// Every figure, simplest first.
const std::vector<const BoardShape*>& boardShapes();
// True when there is a figure of that name.
bool hasBoardShape(const std::string& name);
// The figure with that name (aborts when there is none: a generator bug).
const BoardShape& boardShape(const std::string& name);

}  // namespace levelmaker
