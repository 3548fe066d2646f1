/*
 * Shows, lays out and hides an overlay whose box is painted by draw() and whose spinner, custom
 * view and labels are subviews placed over it. Changes of mode, text or size only ask for layout;
 * layoutSubviews() then swaps the parts, measures them, sizes the box and stacks them. Hiding ends
 * in finish(), straight away or after a fade, and a delayed hide first waits on a main run loop
 * timer. m_generation rises with each show and each effective hide, so a fade's end can tell
 * whether it is out of date.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

constexpr double kPadding = 4;

std::shared_ptr<View> hostOrKeyWindow(std::shared_ptr<View> view)
{
    if (view)
        return view;
    return Application::sharedApplication().keyWindow();
}

}

// Without a view the frame starts empty; layout takes the host's bounds later.
std::shared_ptr<ProgressHUD> ProgressHUD::make(const std::shared_ptr<View>& view)
{
    return std::make_shared<ProgressHUD>(view ? view->bounds() : Rect{});
}

ProgressHUD::ProgressHUD(const Rect& frame)
    : View(frame)
    , m_label(Label::make())
    , m_detailsLabel(Label::make())
    , m_indicator(ActivityIndicator::make(ActivityIndicator::Style::WhiteLarge))
{
    setAlpha(0);
    std::static_pointer_cast<ActivityIndicator>(m_indicator)->startAnimating();
    m_label->setFont(Font::boldSystemFont(16));
    m_label->setTextColor(Color::white());
    m_label->setTextAlignment(TextAlignment::Center);
    m_detailsLabel->setFont(Font::boldSystemFont(12));
    m_detailsLabel->setTextColor(Color::white());
    m_detailsLabel->setTextAlignment(TextAlignment::Center);
    m_detailsLabel->setNumberOfLines(0);
}

ProgressHUD::~ProgressHUD()
{
    cancelDelayedHide();
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(std::shared_ptr<View> view, bool animated)
{
    auto host = hostOrKeyWindow(std::move(view));
    if (!host)
        return nullptr;
    auto hud = make(host);
    hud->setRemoveFromSuperViewOnHide(true);
    // Added first, because show() lays out at once and layout takes its frame from the superview.
    host->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const std::shared_ptr<View>& view)
{
    std::vector<std::shared_ptr<ProgressHUD>> huds;
    if (!view)
        return huds;
    for (const auto& subview : view->subviews()) {
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(subview))
            huds.push_back(std::move(hud));
    }
    return huds;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view)
{
    auto huds = allHUDsForView(view);
    return huds.empty() ? nullptr : huds.back();
}

bool ProgressHUD::hideHUDForView(std::shared_ptr<View> view, bool animated)
{
    auto hud = HUDForView(hostOrKeyWindow(std::move(view)));
    if (!hud)
        return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

void ProgressHUD::setMode(Mode mode)
{
    m_mode = mode;
    setNeedsLayout();
}

void ProgressHUD::setLabelText(std::string text)
{
    m_label->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::setLabelFont(const Font& font)
{
    m_label->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(std::string text)
{
    m_detailsLabel->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelFont(const Font& font)
{
    m_detailsLabel->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view)
{
    // The old view leaves at once, as layout would no longer know it. The new one is added at the
    // next layout, in CustomView mode only, at the size of its own bounds.
    if (m_customView)
        m_customView->removeFromSuperview();
    m_customView = std::move(view);
    setNeedsLayout();
}

void ProgressHUD::setMinSize(Size size)
{
    m_minSize = size;
    setNeedsLayout();
}

void ProgressHUD::setMargin(double margin)
{
    m_margin = margin;
    setNeedsLayout();
}

void ProgressHUD::show(bool animated)
{
    cancelDelayedHide();
    // Makes the end of a fade-out still running stale, so it cannot finish an overlay that is
    // shown again.
    ++*m_generation;
    m_showing = true;
    m_finished = false;
    layoutIfNeeded();
    if (animated)
        View::animate(kAnimationDuration, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void ProgressHUD::hide(bool animated)
{
    cancelDelayedHide();
    // A second hide must not restart the fade or run finish() again.
    if (!m_showing)
        return;
    m_showing = false;
    // For example, show gives 1 and hide gives 2; a second show during the fade gives 3, so the
    // callback holding 2 does nothing.
    const int generation = ++*m_generation;
    if (!animated) {
        setAlpha(0);
        finish();
        return;
    }
    // A show during the fade wins: the fade's end then does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(kAnimationDuration, [this] { setAlpha(0); }, [weak, generation, counter = m_generation](bool) {
        auto self = weak.lock();
        if (self && *counter == generation)
            static_cast<ProgressHUD&>(*self).finish();
    });
}

void ProgressHUD::hide(bool animated, double delay)
{
    cancelDelayedHide();
    std::weak_ptr<View> weak = weak_from_this();
    m_delayedHide = RunLoop::main().schedule(delay, [weak, animated] {
        if (auto self = weak.lock()) {
            auto& hud = static_cast<ProgressHUD&>(*self);
            // The timer has fired, so its id is dropped before hide() would try to cancel it.
            hud.m_delayedHide = 0;
            hud.hide(animated);
        }
    });
}

void ProgressHUD::cancelDelayedHide()
{
    // Zero stands for no timer waiting.
    if (m_delayedHide)
        RunLoop::main().cancel(m_delayedHide);
    m_delayedHide = 0;
}

void ProgressHUD::finish()
{
    // The overlay may be released by its view below; keep it alive to the end.
    auto keep = shared_from_this();
    m_finished = true;
    if (m_removeOnHide)
        removeFromSuperview();
    // Moved to a local first, so the block can set another one or let go of the overlay while it
    // runs.
    if (auto completion = std::move(m_completion))
        completion();
}

void ProgressHUD::updateIndicator()
{
    std::shared_ptr<View> wanted;
    if (m_mode == Mode::Indeterminate)
        wanted = m_indicator;
    else if (m_mode == Mode::CustomView)
        wanted = m_customView;
    // In Text mode nothing is wanted, so both go. The parent is checked because a custom view may
    // since have moved elsewhere, and it must not be pulled out of there.
    for (const auto& part : {m_indicator, m_customView}) {
        if (part && part != wanted && part->superview().get() == this)
            part->removeFromSuperview();
    }
    if (wanted && wanted->superview().get() != this)
        addSubview(wanted);
    for (const auto& label : {m_label, m_detailsLabel}) {
        if (label->superview().get() != this)
            addSubview(label);
    }
}

void ProgressHUD::layoutSubviews()
{
    if (auto host = superview())
        setFrame(host->bounds());
    updateIndicator();

    // Four margins: one on each side inside the box and one on each side outside it. In a view 320
    // wide with a margin of 20 a label gets at most 240, which makes a box of 280.
    const double maxWidth = std::max(0.0, bounds().width() - 4 * m_margin);
    Size indicatorSize;
    if (m_mode == Mode::Indeterminate)
        indicatorSize = m_indicator->bounds().size;
    else if (m_mode == Mode::CustomView && m_customView)
        indicatorSize = m_customView->bounds().size;
    Size labelSize = m_label->text().empty() ? Size{} : m_label->sizeThatFits({maxWidth, 0});
    labelSize.width = std::min(labelSize.width, maxWidth);
    Size detailsSize = m_detailsLabel->text().empty() ? Size{} : m_detailsLabel->sizeThatFits({maxWidth, 0});
    detailsSize.width = std::min(detailsSize.width, maxWidth);

    const double contentWidth = std::max({indicatorSize.width, labelSize.width, detailsSize.width});
    double contentHeight = indicatorSize.height;
    for (double height : {labelSize.height, detailsSize.height}) {
        // The gap goes only between parts that are there: a 40-point spinner and a 20-point label
        // without details make 40 + 4 + 20 = 64, and with margins of 20 a box 104 high.
        if (height > 0)
            contentHeight += (contentHeight > 0 ? kPadding : 0) + height;
    }
    const Size box{std::max(m_minSize.width, contentWidth + 2 * m_margin),
                   std::max(m_minSize.height, contentHeight + 2 * m_margin)};
    m_bezel = Rect{std::round((bounds().width() - box.width) / 2), std::round((bounds().height() - box.height) / 2),
                   box.width, box.height};

    // Starts from the box's middle rather than its top, so the stack stays centred when m_minSize
    // makes the box taller.
    double y = m_bezel.midY() - contentHeight / 2;
    auto place = [&](const std::shared_ptr<View>& view, Size size) {
        if (size.height <= 0)
            return;
        view->setFrame(Rect{m_bezel.midX() - size.width / 2, y, size.width, size.height});
        y += size.height + kPadding;
    };
    if (m_mode == Mode::Indeterminate)
        place(m_indicator, indicatorSize);
    else if (m_mode == Mode::CustomView && m_customView)
        place(m_customView, indicatorSize);
    place(m_label, labelSize);
    place(m_detailsLabel, detailsSize);
    // Its box follows its layout.
    setNeedsDisplay();
}

void ProgressHUD::draw(GraphicsContext& context, const Rect&)
{
    // The dimming is painted first so that it lies under the box.
    if (m_dimBackground)
        context.fillRect(bounds(), Color::black().withAlpha(0.5));
    context.setFillColor(Color::black().withAlpha(0.8));
    context.beginPath();
    context.addRoundedRect(m_bezel, 10);
    context.fillPath();
}

}
