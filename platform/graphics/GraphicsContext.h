#pragma once

#include "platform/graphics/AttributedText.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/DrawingHandles.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextStyle.h"

#include <string_view>
#include <vector>

namespace platform {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class BlendMode { Normal, Clear, Copy, Multiply };

// A drawing context over Cairo in points, y down. Colours, line settings, alpha and blend mode
// are part of the saved state.
class GraphicsContext {
public:
    // Takes over one reference of `cr`.
    explicit GraphicsContext(cairo_t* cr);
    virtual ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Unbalanced restores (and ends of layers) are ignored.
    void save();
    void restore();

    void translate(double x, double y);
    void scale(double sx, double sy);
    void rotate(double radians);
    // A singular transform makes everything drawn until the next restore vanish.
    void concat(const AffineTransform&);
    AffineTransform transform() const;

    // The current path.
    void beginPath();
    void moveTo(Point);
    void lineTo(Point);
    void curveTo(Point control1, Point control2, Point end);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise = true);
    void addRect(const Rect&);
    void addRoundedRect(const Rect&, double radius);
    void addEllipse(const Rect&);
    void addPath(const Path&);
    void closePath();
    void fillPath();
    void strokePath();
    void clip(); // intersects the clip with the current path

    void fill(const Path&, Color);
    void stroke(const Path&, Color);
    void fillRect(const Rect&);
    void fillRect(const Rect&, Color);
    void strokeRect(const Rect&);
    void clearRect(const Rect&);
    void clipToRect(const Rect&);
    void clipToPath(const Path&);

    void setFillColor(Color);
    void setStrokeColor(Color);
    void setLineWidth(double);
    void setLineDash(const std::vector<double>& lengths, double phase = 0);
    void setLineCap(LineCap);
    void setLineJoin(LineJoin);
    void setBlendMode(BlendMode);
    void setAlpha(double);
    double alpha() const { return m_state.alpha; }

    // Text laid out in the rectangle's width from its top, in the style's font and colour.
    void drawText(std::string_view, const Rect&, const TextStyle&);
    void drawText(const AttributedText&, const Rect&, const TextStyle&);
    // One unwrapped line with its top-left at the point.
    void drawText(std::string_view, Point, const Font&, Color);

    // The image scaled into the rectangle; a stretchable image by its nine slices.
    void drawImage(const Image&, const Rect&);
    void drawImage(const Image&, Point);

    // Everything drawn between the two calls is composited once with the given alpha.
    void beginTransparencyLayer();
    void endTransparencyLayer(double alpha);

    cairo_t* cairo() const { return m_cr; }

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double alpha = 1;
    };

    void setSource(Color);
    void drawImageSlice(const Image&, const Rect& from, const Rect& to);

    cairo_t* m_cr;
    State m_state;
    std::vector<State> m_saved;
    std::vector<size_t> m_layers; // depth of m_saved at each open transparency layer
};

}
