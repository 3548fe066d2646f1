/*
 * Draws the scanner's mask and moves its scan line, two jobs that share only the scan area's size.
 * Drawing repaints shade, hole, frame and corner marks from that size, while the line is a
 * subview, created at the first layout and moved by a timer without any redraw. The timer reaches
 * the view through a weak pointer and is invalidated by the destructor, so a running line does not
 * keep the view alive.
 */
#include "attendance/devices/MySmartQRView.h"

#include "attendance/devices/Keys.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "kit/ImageNamed.h"

namespace vq {

namespace {

constexpr double kQRLineHeight = 2;
constexpr double kQRCornerLength = 15;
constexpr double kQRCornerInset = 0.7;

}

MySmartQRView::MySmartQRView()
{
    setBackgroundColor(platform::Color::clear());
    // Touches pass through the mask to the views beneath it, although it covers the whole screen.
    setUserInteractionEnabled(false);
}

MySmartQRView::~MySmartQRView()
{
    stopLine();
}

std::shared_ptr<MySmartQRView> MySmartQRView::make(const platform::Rect& frame)
{
    auto view = std::make_shared<MySmartQRView>();
    view->setFrame(frame);
    return view;
}

void MySmartQRView::setScanAreaSize(platform::Size size)
{
    m_scanAreaSize = size;
    setNeedsDisplay();
}

// The area is centred on the main screen, not on this view's bounds: on a 390 by 844 screen the
// default 220 square starts at x 85, y 312. Callers therefore give the view a frame that starts at
// the screen's origin.
platform::Rect MySmartQRView::scanRect() const
{
    const auto screen = platform::Screen::main().size();
    return {screen.width / 2 - m_scanAreaSize.width / 2, screen.height / 2 - m_scanAreaSize.height / 2,
        m_scanAreaSize.width, m_scanAreaSize.height};
}

// The line takes its width and starting height from the scan area as it is now, so the size has to
// be set before the first layout.
void MySmartQRView::initQRLine()
{
    const auto square = scanRect();
    m_qrLine = platform::ui::ImageView::make({square.x(), square.y(), square.width(), kQRLineHeight});
    m_qrLine->setImage(imageWithName(std::string(kImageScanLine)));
    m_qrLine->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    addSubview(m_qrLine);
    m_qrLineY = m_qrLine->frame().y();
}

void MySmartQRView::show()
{
    if (!m_qrLine)
        return;
    auto frame = m_qrLine->frame();
    frame.origin.y = m_qrLineY;
    m_qrLine->setFrame(frame);
    const double h = m_scanAreaSize.height;
    // The limit lies 4 points above the square's bottom edge. With bounds 800 high and a 220
    // square the line may pass 506 by one point; the tick that shows it at 507 sets the next
    // position to 290 + 1 = 291.
    if (m_qrLineY > bounds().height() / 2 + h / 2 - 4)
        m_qrLineY = bounds().height() / 2 - h / 2;
    m_qrLineY += 1;
}

void MySmartQRView::stopLine()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void MySmartQRView::startLine()
{
    if (isLineRunning())
        return;
    // shared_from_this needs a view already owned by a shared_ptr, which is why the line cannot be
    // started from the constructor.
    std::weak_ptr<MySmartQRView> weak = std::static_pointer_cast<MySmartQRView>(shared_from_this());
    m_timer = platform::dispatch::BeatTimer::scheduled(kLineTick, platform::weakAction(weak, &MySmartQRView::show));
    m_timer->fire();
}

void MySmartQRView::layoutSubviews()
{
    // Layout runs many times. This test keeps a second line from being added, and also keeps a
    // later layout from restarting a line that was stopped on purpose.
    if (m_qrLine)
        return;
    initQRLine();
    startLine();
}

void MySmartQRView::draw(platform::GraphicsContext& context, const platform::Rect& rect)
{
    View::draw(context, rect);
    // The mask has a layer of its own: the clear square must not punch through what lies below.
    context.beginTransparencyLayer();
    context.save();
    const auto screen = platform::Screen::main().size();
    addScreenFillRect(context, {0, 0, screen.width, screen.height});
    const auto square = scanRect();
    // The order matters: clearing before the fill would leave no hole, and clearing after the
    // strokes would wipe out the half of them that lies inside the square.
    addCenterClearRect(context, square);
    addWhiteRect(context, square);
    addCornerLineWithContext(context, square);
    context.restore();
    context.endTransparencyLayer(1.0);
}

void MySmartQRView::addScreenFillRect(platform::GraphicsContext& context, const platform::Rect& rect)
{
    context.fillRect(rect, platform::Color{40 / 255.0, 40 / 255.0, 40 / 255.0, 0.5});
}

void MySmartQRView::addCenterClearRect(platform::GraphicsContext& context, const platform::Rect& rect)
{
    context.clearRect(rect);
}

void MySmartQRView::addWhiteRect(platform::GraphicsContext& context, const platform::Rect& rect)
{
    context.strokeRect(rect);
    context.setStrokeColor(platform::Color::white());
    context.setLineWidth(0.8);
    context.strokeRect(rect);
}

void MySmartQRView::addCornerLineWithContext(platform::GraphicsContext& context, const platform::Rect& rect)
{
    context.setLineWidth(2);
    context.setStrokeColor(platform::Color{83 / 255.0, 239 / 255.0, 111 / 255.0, 1});
    const double x = rect.x();
    const double y = rect.y();
    const double r = x + rect.width();
    const double b = y + rect.height();
    const double c = kQRCornerLength;
    const double i = kQRCornerInset;
    context.beginPath();
    // Each call adds the two arms of one corner, shifted 0.7 inwards. For a square at (85, 312)
    // the top left corner gets a vertical arm at x 85.7 from y 312 to 327 and a horizontal one at
    // y 312.7 from x 85 to 100.
    addLine({{x + i, y}, {x + i, y + c}}, {{x, y + i}, {x + c, y + i}}, context);
    addLine({{x + i, b - c}, {x + i, b}}, {{x, b - i}, {x + c + i, b - i}}, context);
    addLine({{r - c, y + i}, {r, y + i}}, {{r - i, y}, {r - i, y + c + i}}, context);
    addLine({{r - i, b - c}, {r - i, b}}, {{r - c, b - i}, {r, b - i}}, context);
    context.strokePath();
}

// Only extends the current path; the moveTo before each arm keeps the two from being joined, and
// nothing shows until the caller strokes the path.
void MySmartQRView::addLine(const platform::Point (&pointA)[2], const platform::Point (&pointB)[2],
    platform::GraphicsContext& context)
{
    context.moveTo(pointA[0]);
    context.lineTo(pointA[1]);
    context.moveTo(pointB[0]);
    context.lineTo(pointB[1]);
}

}
