/*
 * Draws the pictures that fixture ids name and returns them as JPEG bytes. A request finds the
 * id's look in the fixture, chooses a frame of 100 x 100 or 480 x 360 drawing units, sets a
 * transform that makes this frame cover the asked pixels, and lets one painter fill it. Painters
 * that scatter things draw their numbers from dice seeded with the id. The fixture's looks and the
 * finished bytes are both kept, guarded by one mutex.
 */
#include "server/FixturePictures.h"

#include "platform/graphics/ImageContext.h"
#include "server/PagePhotos.h"
#include "server/PictureShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vq::server {

namespace {

using platform::Color;
using platform::ImageContext;
using platform::Rect;
using platform::Size;

// Used when the caller asks for no size. It is square like the portrait's 100 x 100 units, so the
// face is not stretched.
constexpr Size kPortraitSize{240, 240};
// At this size one drawing unit of a photo is one pixel.
constexpr Size kPhotoSize{480, 360};

// The same numbers for the same id on every run.
class PictureDice {
public:
    // Folds the bytes in one after another, so their order counts; an empty id keeps the starting
    // state.
    explicit PictureDice(const std::string& id)
    {
        // Read as unsigned char so that bytes above 127 are not sign-extended into the upper bits
        // before the xor.
        for (unsigned char c : id)
            m_state = (m_state ^ c) * 1099511628211ull;
    }

    // Steps the state and returns a number from 0 up to, but not including, 1. The step relies on
    // unsigned 64-bit arithmetic wrapping round.
    double next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 53 bits, as many as a double holds exactly, so the quotient cannot round
        // up to 1.
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ull << 53);
    }

    // Takes one number from the sequence, so an added or dropped call shifts all that is drawn
    // after it. Between 30 and 52, a draw of 0.5 gives 41.
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    std::uint64_t m_state = 1469598103934665603ull;
};

// Indexed with `% 5` below, so the modulus has to change along with the number of entries.
const Color kToyColours[] = {Color::hex("#ff6b6b"), Color::hex("#f7b731"), Color::hex("#48c7ae"), Color::hex("#5aa9e6"),
                             Color::hex("#b38be0")};

// The fallback serves both a missing key and a value that is not a string. An empty string counts
// as present and is returned as it is.
std::string pictureText(const Json& look, const char* key, const char* fallback)
{
    const auto found = look.find(key);
    return found != look.end() && found->is_string() ? found->get<std::string>() : std::string(fallback);
}

using shapes::ellipse;
using shapes::roundedBox;

// A head and shoulders on a soft background, drawn in a 100 x 100 unit square.
void drawPortrait(ImageContext& context, const std::string& kind, const Json& look)
{
    // Painted from back to front: each shape may cover part of an earlier one, so the order of the
    // calls decides what shows.
    const Color skin = Color::hex("#ffd9b8");
    const Color hair = Color::hex(pictureText(look, "hair", "#4a3426"));
    context.fillRect({0, 0, 100, 100}, Color::hex(pictureText(look, "background", "#dfeedd")));
    // Close up: the face fills the frame the way a cropped avatar photo does.
    context.translate(50, 54);
    // Scales about (50, 54), which stays in place: x = 25 lands on 50 - 25 * 1.25 = 18.75. The
    // background is filled before this, so it matches the frame exactly.
    context.scale(1.25, 1.25);
    context.translate(-50, -54);
    const bool longHair = kind == "girl" || kind == "woman";
    const bool child = kind == "child" || kind == "girl";
    // Goes under the face, which covers its middle. It ends at y = 66 for a girl and at 78 for a
    // woman.
    if (longHair)
        roundedBox(context, {25, 22, 50, child ? 44.0 : 56.0}, 22, hair);
    ellipse(context, {14, 76, 72, 48}, Color::hex(pictureText(look, "shirt", "#9dbf9a")));
    context.fillRect({43, 66, 14, 14}, skin);
    const double faceWidth = child ? 44 : 40;
    ellipse(context, {50 - faceWidth / 2, 24, faceWidth, child ? 46.0 : 50.0}, skin);
    // The ears are centred on the face's edges: with a face 44 wide, this one runs from 24 to 32
    // around x = 28.
    ellipse(context, {50 - faceWidth / 2 - 4, 46, 8, 10}, skin);
    ellipse(context, {50 + faceWidth / 2 - 4, 46, 8, 10}, skin);
    // The hair over the forehead: a cap cut by the face's upper edge.
    context.save();
    // The clip must be set before the ellipse, which reaches down to y = 56 and would otherwise
    // hide the place of the eyes. The restore lifts it again for the features.
    context.beginPath();
    context.addRect({0, 0, 100, kind == "man" ? 36.0 : 40.0});
    context.clip();
    ellipse(context, {50 - faceWidth / 2 - 3, 16, faceWidth + 6, 40}, hair);
    context.restore();
    if (kind == "girl") {
        ellipse(context, {17, 30, 12, 12}, hair);
        ellipse(context, {71, 30, 12, 12}, hair);
    }
    const Color ink = Color::hex("#3a2a20");
    ellipse(context, {40, 47, 5, 6}, ink);
    ellipse(context, {55, 47, 5, 6}, ink);
    ellipse(context, {34, 56, 8, 5}, Color::hex("#ffb3a7").withAlpha(0.7));
    ellipse(context, {58, 56, 8, 5}, Color::hex("#ffb3a7").withAlpha(0.7));
    context.setStrokeColor(ink);
    context.setLineWidth(2);
    context.setLineCap(platform::LineCap::Round);
    context.beginPath();
    context.addArc({50, 56}, 7, std::numbers::pi * 0.2, std::numbers::pi * 0.8);
    context.strokePath();
}

// `x` and `y` are the block's centre: the origin moves there first, so `turn` spins the block in
// place. Save and restore keep one block's transform from adding to the next.
void drawBlock(ImageContext& context, double x, double y, double side, double turn, Color colour)
{
    context.save();
    context.translate(x, y);
    context.rotate(turn);
    roundedBox(context, {-side / 2, -side / 2, side, side}, side * 0.12, colour);
    roundedBox(context, {-side / 2, -side / 2, side, side * 0.25}, side * 0.12, Color::white().withAlpha(0.25));
    context.restore();
}

// Toys on the floor, strewn or put away by colour, drawn in a 480 x 360 unit frame.
void drawToys(ImageContext& context, bool sorted, PictureDice& dice)
{
    context.fillRect({0, 0, 480, 360}, Color::hex("#f6ead8"));
    context.fillRect({0, 0, 480, 150}, Color::hex("#e3eef7"));
    context.fillRect({0, 146, 480, 8}, Color::hex("#d8c3a5"));
    // The tidy room takes nothing from the dice, so it looks the same for each id.
    if (sorted) {
        roundedBox(context, {40, 40, 400, 250}, 8, Color::hex("#c79a6b"));
        for (int shelf = 0; shelf < 3; ++shelf) {
            roundedBox(context, {52, 52.0 + shelf * 80, 376, 68}, 4, Color::hex("#fff8ee"));
            // Three blocks of one colour, then three of the next. The third shelf gives indexes 4
            // and 5, and the remainder brings 5 back to 0.
            for (int k = 0; k < 6; ++k)
                drawBlock(context, 86.0 + k * 62, 90.0 + shelf * 80, 40, 0, kToyColours[(shelf * 2 + k / 3) % 5]);
        }
        return;
    }
    // Centres start at y = 170, below the floor's edge at 154; later blocks lie over earlier ones.
    for (int k = 0; k < 18; ++k)
        drawBlock(context, dice.between(40, 440), dice.between(170, 330), dice.between(30, 52), dice.between(-0.6, 0.6),
                  kToyColours[static_cast<std::size_t>(k) % 5]);
    ellipse(context, {dice.between(60, 380), 190, 56, 56}, Color::hex("#ff8f6d"));
}

// Centred on `x`, `y` like a block; the blade is 0.4 times as wide as it is long, so 50 gives 20.
void drawLeaf(ImageContext& context, double x, double y, double length, double turn, Color colour)
{
    context.save();
    context.translate(x, y);
    context.rotate(turn);
    ellipse(context, {-length / 2, -length * 0.2, length, length * 0.4}, colour);
    context.setStrokeColor(Color::hex("#7a4a22").withAlpha(0.6));
    context.setLineWidth(2);
    context.beginPath();
    // The vein starts 8 units outside the blade, as a stalk, and stops 4 short of the tip: a
    // length of 40 gives -28 to 16.
    context.moveTo({-length / 2 - 8, 0});
    context.lineTo({length / 2 - 4, 0});
    context.strokePath();
    context.restore();
}

// A collage of autumn leaves glued round a paper tree.
void drawLeaves(ImageContext& context, PictureDice& dice)
{
    static const Color kAutumn[] = {Color::hex("#e8743b"), Color::hex("#f2b134"), Color::hex("#c8553d"), Color::hex("#9bbf4a"),
                                    Color::hex("#d9a441")};
    context.fillRect({0, 0, 480, 360}, Color::hex("#fbf6ec"));
    roundedBox(context, {222, 170, 36, 170}, 10, Color::hex("#8b5a3c"));
    for (int k = 0; k < 26; ++k) {
        // Centres fall in an ellipse around (240, 140), up to 156 units sideways and 96 up or
        // down. The reach is drawn evenly, not by area, so leaves crowd towards the middle.
        const double angle = dice.between(0, 2 * std::numbers::pi);
        const double reach = dice.between(0, 120);
        drawLeaf(context, 240 + std::cos(angle) * reach * 1.3, 140 + std::sin(angle) * reach * 0.8, dice.between(34, 56),
                 dice.between(-1.5, 1.5), kAutumn[static_cast<std::size_t>(k) % 5]);
    }
    ellipse(context, {40, 290, 60, 30}, Color::hex("#9bbf4a"));
    ellipse(context, {380, 296, 70, 28}, Color::hex("#9bbf4a"));
}

// An open picture book on the table.
void drawBook(ImageContext& context, PictureDice& dice)
{
    context.fillRect({0, 0, 480, 360}, Color::hex("#e9d8c2"));
    roundedBox(context, {50, 60, 380, 250}, 10, Color::hex("#5aa9e6"));
    roundedBox(context, {62, 70, 174, 228}, 4, Color::white());
    roundedBox(context, {244, 70, 174, 228}, 4, Color::white());
    ellipse(context, {100, 100, 100, 100}, Color::hex("#f7b731"));
    // The widths of these bars are the one thing in the book that varies with the id. The longest
    // ends at x = 400, inside the page's edge at 418.
    for (int line = 0; line < 6; ++line)
        roundedBox(context, {262, 100.0 + line * 26, dice.between(90, 138), 8}, 4, Color::hex("#c9c9c9"));
    drawLeaf(context, 150, 250, 70, -0.3, Color::hex("#e8743b"));
}

}

// Only stores the reader; the fixture is first read by the first call of `jpeg`.
FixturePictures::FixturePictures(FixtureReader read) : m_read(std::move(read)) {}

std::optional<std::string> FixturePictures::jpeg(const std::string& id, std::optional<platform::Size> size)
{
    // Held through the drawing too, so two threads asking for the same picture draw it once, while
    // other requests wait.
    std::lock_guard lock(m_mutex);
    // Read once. A failed read or a wrong shape leaves an empty object, which also counts as read,
    // so no later call tries again.
    if (!m_pictures) {
        const auto fixture = m_read();
        m_pictures = fixture && fixture->is_object() ? fixture->value("pictures", Json::object()) : Json::object();
        if (!m_pictures->is_object())
            m_pictures = Json::object();
    }
    const auto look = m_pictures->find(id);
    if (look == m_pictures->end() || !look->is_object())
        return std::nullopt;
    // A look without a "draw" text becomes a child; a kind that none of the branches below takes
    // ends as the book.
    const std::string kind = pictureText(*look, "draw", "child");
    const bool portrait = kind == "child" || kind == "girl" || kind == "woman" || kind == "man";
    const Size own = portrait ? kPortraitSize : kPhotoSize;
    Size pixels = size.value_or(own);
    // Rounded, then clamped side by side: 0.3 becomes 1 and 5000 becomes 1024. The ratio may
    // change, as 2048 x 1024 becomes 1024 x 1024.
    pixels = {std::clamp(std::round(pixels.width), 1.0, kMaxSide), std::clamp(std::round(pixels.height), 1.0, kMaxSide)};
    // Built from the clamped size, so requests that end at the same pixels share one drawing.
    const std::string key = id + "@" + std::to_string(static_cast<int>(pixels.width)) + "x" + std::to_string(static_cast<int>(pixels.height));
    if (const auto drawn = m_drawn.find(key); drawn != m_drawn.end())
        return drawn->second;

    ImageContext context(pixels, 1, true);
    // The picture fills the asked size as an aspect-fill crop of its own frame.
    const double zoom = std::max(pixels.width / own.width, pixels.height / own.height);
    // A photo asked at 100 x 100 gets zoom 100 / 360 = 0.278, which makes the frame 133.3 x 100;
    // the shift of -16.7 then cuts equally from both sides.
    context.translate((pixels.width - own.width * zoom) / 2, (pixels.height - own.height * zoom) / 2);
    // Maps drawing units to pixels: at zoom 1 a portrait's unit is 240 / 100 = 2.4 pixels.
    context.scale(zoom * own.width / (portrait ? 100 : 480), zoom * own.height / (portrait ? 100 : 360));
    // Seeded by the id without the size, so a thumbnail shows the same arrangement as the full
    // picture.
    PictureDice dice(id);
    if (portrait)
        drawPortrait(context, kind, *look);
    else if (kind == "toys-messy" || kind == "toys-sorted")
        drawToys(context, kind == "toys-sorted", dice);
    else if (kind == "leaves")
        drawLeaves(context, dice);
    else if (!drawPagePhoto(context, kind))
        drawBook(context, dice);
    const auto bytes = context.image()->jpegData(0.85);
    return m_drawn[key] = std::string(bytes.begin(), bytes.end());
}

}
