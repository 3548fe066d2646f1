/*
 * Turns a pan and a long press on a view into scrolling and selection calls on a browser engine.
 * attachTo installs both recognizers, whose actions then drive panned and held. The pan looks at
 * the hold's state when it begins, so one finger does not scroll and select at once. Positions
 * pass through the page point function before they reach the engine.
 */
#include "platform/ui/WebPageGestures.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/WebEngine.h"

#include <cmath>

namespace platform::ui {

WebPageGestures::WebPageGestures(WebEngine& engine, std::function<Point(Point)> pagePoint)
    : m_engine(engine)
    , m_pagePoint(std::move(pagePoint))
{
}

WebPageGestures::~WebPageGestures()
{
    // The recognizers' actions capture this object, so they must leave the view first; the view
    // has to be alive here.
    if (!m_view)
        return;
    m_view->removeGestureRecognizer(m_pan.get());
    m_view->removeGestureRecognizer(m_hold.get());
}

void WebPageGestures::attachTo(View& view)
{
    if (m_view)
        return;
    m_view = &view;
    m_pan = PanGestureRecognizer::make([this](GestureRecognizer&) { panned(); });
    m_hold = LongPressGestureRecognizer::make([this](GestureRecognizer&) { held(); });
    view.addGestureRecognizer(m_pan);
    view.addGestureRecognizer(m_hold);
}

bool WebPageGestures::movesAlong(Point translation) const
{
    // Down past the page's top is the surrounding screen's (pull to refresh); the page stops
    // itself at its other edges.
    const bool vertical = std::abs(translation.y) >= std::abs(translation.x);
    return !(vertical && translation.y > 0 && m_engine.showsPageTop());
}

void WebPageGestures::panned()
{
    const Point translation = m_pan->translationIn(m_view);
    switch (m_pan->state()) {
    case GestureRecognizer::State::Began:
        // A held finger is selecting: its moves extend the selection instead.
        m_scrolling = m_hold->state() == GestureRecognizer::State::Possible || m_hold->state() == GestureRecognizer::State::Failed;
        // Decided once, as the drag begins, and kept until it ends: turning downwards later does
        // not hand the drag over.
        m_scrolling = m_scrolling && movesAlong(translation);
        m_applied = {};
        [[fallthrough]];
    case GestureRecognizer::State::Changed: {
        if (!m_scrolling)
            break;
        // The translation counts from the drag's start, so just the new part is applied: after 10,
        // a translation of 25 gives a step of 15. The sign flips because the content follows the
        // finger.
        const Point step{translation.x - m_applied.x, translation.y - m_applied.y};
        m_applied = translation;
        m_engine.dragBy(m_pagePoint(m_pan->locationIn(m_view)), {-step.x, -step.y});
        break;
    }
    default:
        m_scrolling = false;
        break;
    }
}

void WebPageGestures::held()
{
    const Point point = m_pagePoint(m_hold->locationIn(m_view));
    switch (m_hold->state()) {
    case GestureRecognizer::State::Began:
        m_engine.holdBegan(point);
        break;
    case GestureRecognizer::State::Changed:
        m_engine.holdMoved(point);
        break;
    case GestureRecognizer::State::Ended:
    // A cancelled hold is closed like a finished one, so the engine is not left in the middle of a
    // selection.
    case GestureRecognizer::State::Cancelled:
        m_engine.holdEnded();
        break;
    default:
        break;
    }
}

}
