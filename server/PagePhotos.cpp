/*
 * Draws six small pictures from filled ellipses, rounded boxes and a few stroked lines, and picks
 * one by name from a table. Later shapes paint over earlier ones, so the order of calls within a
 * picture decides what shows. A rectangle is given by its left, top, width and height, so a round
 * shape centred on a point starts half its size before it. Colours and line settings stay on the
 * context after a picture; the moved and rotated parts are wrapped in save and restore.
 */
#include "server/PagePhotos.h"

#include "server/PictureShapes.h"

#include <cmath>
#include <numbers>

namespace vq::server {

namespace {

using platform::Color;
using platform::GraphicsContext;
using shapes::ellipse;
using shapes::roundedBox;

// The point (x, y) is the middle of the blossom. The stem runs from there down to the fixed ground
// line at 330 and is drawn first, so that the blossom covers its upper end.
void drawFlower(GraphicsContext& context, double x, double y, double size, Color petal)
{
    context.setStrokeColor(Color::hex("#5f9e3a"));
    context.setLineWidth(4);
    context.beginPath();
    context.moveTo({x, y});
    context.lineTo({x, 330});
    context.strokePath();
    for (int k = 0; k < 5; ++k) {
        // Five petals sit 72 degrees apart, their centres 0.6 of a petal's size from the middle;
        // at size 30 that is 18 units, close enough for neighbours to overlap.
        const double angle = k * 2 * std::numbers::pi / 5;
        ellipse(context, {x + std::cos(angle) * size * 0.6 - size / 2, y + std::sin(angle) * size * 0.6 - size / 2, size, size}, petal);
    }
    ellipse(context, {x - size * 0.35, y - size * 0.35, size * 0.7, size * 0.7}, Color::hex("#f7d046"));
}

// A spring meadow under the sun.
void drawFlowers(GraphicsContext& context)
{
    // The sky goes first, then the sun, the two hills and last the flowers that stand on them.
    context.fillRect({0, 0, 480, 360}, Color::hex("#dff1fb"));
    ellipse(context, {370, 30, 70, 70}, Color::hex("#ffd45c"));
    ellipse(context, {-80, 220, 400, 200}, Color::hex("#a8d672"));
    ellipse(context, {180, 230, 420, 200}, Color::hex("#96cc5e"));
    // With seven flowers and five colours, the sixth and seventh repeat the first two. Flowers
    // stand 64 units apart, from x 50 to 434, and the odd ones are higher and larger.
    const Color petals[] = {Color::hex("#ff8fab"), Color::hex("#ffffff"), Color::hex("#b38be0"), Color::hex("#ff6b6b"), Color::hex("#ffb347")};
    for (int k = 0; k < 7; ++k)
        drawFlower(context, 50.0 + k * 64, k % 2 ? 230.0 : 260.0, k % 2 ? 30.0 : 24.0, petals[k % 5]);
}

// A crescent moon and stars over night hills.
void drawMoon(GraphicsContext& context)
{
    // The same colour fills the sky and cuts the moon, so the two must stay equal or the cut would
    // show as a disc.
    const Color night = Color::hex("#1f2d5c");
    context.fillRect({0, 0, 480, 360}, night);
    const double stars[][2] = {{40, 40}, {110, 90}, {200, 30}, {260, 120}, {420, 60}, {330, 170}, {70, 160}, {450, 200}};
    for (const auto& star : stars)
        ellipse(context, {star[0], star[1], 6, 6}, Color::hex("#fff6c8"));
    // The crescent is a yellow disc with a sky-coloured one of the same size laid over it, 40
    // units to the right and 20 up. What stays uncovered is the lower left edge.
    ellipse(context, {150, 60, 150, 150}, Color::hex("#ffe27a"));
    ellipse(context, {190, 40, 150, 150}, night);
    ellipse(context, {-60, 270, 320, 180}, Color::hex("#2f4a3a"));
    ellipse(context, {200, 280, 360, 160}, Color::hex("#3a5a44"));
}

// Two hands under a running tap, with soap bubbles.
void drawHands(GraphicsContext& context)
{
    context.fillRect({0, 0, 480, 360}, Color::hex("#e6f4fb"));
    roundedBox(context, {60, 250, 360, 90}, 30, Color::white());
    roundedBox(context, {215, 20, 50, 40}, 10, Color::hex("#9aa7b0"));
    roundedBox(context, {230, 55, 20, 50}, 6, Color::hex("#9aa7b0"));
    for (int k = 0; k < 4; ++k)
        ellipse(context, {234, 115.0 + k * 26, 12, 18}, Color::hex("#5aa9e6"));
    const Color skin = Color::hex("#ffd9b8");
    context.save();
    // The origin moves to the hand's centre before the turn, so the box, laid out evenly around
    // zero, rotates in place. Its radius of 28 is half its height, which gives fully round ends.
    context.translate(190, 200);
    context.rotate(-0.5);
    roundedBox(context, {-60, -28, 120, 56}, 28, skin);
    context.restore();
    // The second hand mirrors the first about x 240, the middle of the tap. Without the restore
    // before it, its move and turn would add to the first hand's.
    context.save();
    context.translate(290, 200);
    context.rotate(0.5);
    roundedBox(context, {-60, -28, 120, 56}, 28, skin);
    context.restore();
    // Left, top and diameter of a bubble.
    const double bubbles[][3] = {{150, 140, 30}, {320, 130, 24}, {350, 180, 18}, {120, 200, 20}, {280, 240, 16}};
    for (const auto& bubble : bubbles)
        ellipse(context, {bubble[0], bubble[1], bubble[2], bubble[2]}, Color::white().withAlpha(0.8));
}

// A child's plate: rice, broccoli and carrots.
void drawMeal(GraphicsContext& context)
{
    context.fillRect({0, 0, 480, 360}, Color::hex("#e9d1b0"));
    // Both plate ellipses share the centre (240, 180); the smaller one, 25 units further in on
    // each side, leaves the rim.
    ellipse(context, {90, 40, 300, 280}, Color::white());
    ellipse(context, {115, 65, 250, 230}, Color::hex("#f4f4f0"));
    ellipse(context, {140, 90, 110, 90}, Color::white());
    for (int k = 0; k < 4; ++k) {
        roundedBox(context, {262.0 + k * 18, 150, 10, 40}, 4, Color::hex("#6a9e3c"));
        // Crowns are 38 wide but only 18 apart, so they merge into one head.
        ellipse(context, {250.0 + k * 18, 110, 38, 38}, Color::hex("#4f8f2f"));
    }
    for (int k = 0; k < 5; ++k)
        ellipse(context, {160.0 + k * 30, 215.0 + (k % 2) * 18, 28, 28}, Color::hex("#f28c28"));
    roundedBox(context, {410, 60, 14, 240}, 7, Color::hex("#b8c0c8"));
}

// The strap reaches from y -20 to 380, past both edges of the frame, which keeps its rounded ends
// out of sight.
void drawStrap(GraphicsContext& context, Color colour)
{
    roundedBox(context, {190, -20, 100, 400}, 30, colour);
    for (int k = 0; k < 4; ++k)
        ellipse(context, {232, 290.0 + k * 18, 16, 10}, colour.withAlpha(0.5));
}

// A child's smart watch with a clock face.
void drawWatch(GraphicsContext& context)
{
    context.fillRect({0, 0, 480, 360}, Color::hex("#fde0ea"));
    drawStrap(context, Color::hex("#5aa9e6"));
    // The case goes over the strap and hides its middle part.
    roundedBox(context, {150, 90, 180, 180}, 40, Color::hex("#2d3748"));
    roundedBox(context, {166, 106, 148, 148}, 30, Color::hex("#7fd3f7"));
    roundedBox(context, {330, 160, 14, 40}, 5, Color::hex("#2d3748"));
    context.setStrokeColor(Color::hex("#1f2d5c"));
    context.setLineWidth(8);
    context.setLineCap(platform::LineCap::Round);
    context.beginPath();
    // Both clock hands start at (240, 180), the centre of the case and screen, and share one
    // stroke. The red hub drawn afterwards has the same centre and covers the joint.
    context.moveTo({240, 180});
    context.lineTo({240, 130});
    context.moveTo({240, 180});
    context.lineTo({275, 195});
    context.strokePath();
    ellipse(context, {232, 172, 16, 16}, Color::hex("#ff6b6b"));
}

// A fitness band showing a heart and a day's steps.
void drawBand(GraphicsContext& context)
{
    context.fillRect({0, 0, 480, 360}, Color::hex("#dff5ee"));
    roundedBox(context, {-20, 140, 520, 80}, 40, Color::hex("#48c7ae"));
    roundedBox(context, {150, 120, 180, 120}, 50, Color::hex("#2d3748"));
    roundedBox(context, {170, 138, 140, 84}, 36, Color::hex("#111827"));
    // The heart is two circles 16 units apart with a square turned by 45 degrees below them; its
    // lower corner, about 17 units under (207, 182), makes the tip.
    ellipse(context, {188, 160, 22, 22}, Color::hex("#ff6b6b"));
    ellipse(context, {204, 160, 22, 22}, Color::hex("#ff6b6b"));
    context.save();
    context.translate(207, 182);
    context.rotate(std::numbers::pi / 4);
    roundedBox(context, {-12, -12, 24, 24}, 3, Color::hex("#ff6b6b"));
    context.restore();
    for (int k = 0; k < 4; ++k) {
        // Bars grow from 14 to 38 in steps of 8. Subtracting the height from 202 for the top keeps
        // their feet on one line.
        const double height = 14.0 + k * 8;
        roundedBox(context, {240.0 + k * 14, 202 - height, 9, height}, 3, Color::hex("#7fe0c4"));
    }
}

}

bool drawPagePhoto(GraphicsContext& context, const std::string& look)
{
    using Draw = void (*)(GraphicsContext&);
    static const std::pair<const char*, Draw> kLooks[] = {{"flowers", drawFlowers}, {"moon", drawMoon}, {"hands", drawHands},
                                                          {"meal", drawMeal}, {"watch", drawWatch}, {"band", drawBand}};
    // The name must match exactly, and nothing is drawn before a match. A new picture needs just
    // its function and an entry in the table.
    for (const auto& [name, draw] : kLooks) {
        if (look == name) {
            draw(context);
            return true;
        }
    }
    return false;
}

}
