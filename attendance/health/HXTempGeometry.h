#pragma once

namespace vq {

// The chart's vertical scale for a view of height H over the axis s to e: one unit a is
// H / (e − s + 1.5); the base line lies 1.11 units up; a reading v above s lies at
// H − a·(v − s + 1.35), one at or below s on the base line.
struct HXTempGeometry {
    double H;
    float s;
    float e;

    double unit() const { return H / (e - s + 1.5); }
    double baseLineY() const { return H - 1.11 * unit(); }
    double yOf(double v) const { return v > s ? H - unit() * (v - s + 1.35) : baseLineY(); }
    // The top of the selection line, 8.85 units up.
    double selectionTopY() const { return H - 8.85 * unit(); }
};

}
