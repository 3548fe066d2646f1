/*
 * Keeps a titled strip inside a scroll view and passes its state changes on. attachTo() adds it as
 * a subview and observer, then lets the subclass place it. State changes go through setState(),
 * which updates the label before calling stateDidChange(), and beginRefreshing() runs the owner's
 * callback last.
 */
#include "platform/ui/RefreshComponent.h"

namespace platform::ui {

RefreshComponent::RefreshComponent(double height, std::map<State, std::string> titles)
    : View(Rect{0, 0, 0, height})
    , m_height(height)
    , m_titles(std::move(titles))
    , m_stateLabel(Label::make())
{
    m_stateLabel->setFont(Font::boldSystemFont(14));
    m_stateLabel->setTextColor(Color::gray(0.35));
    m_stateLabel->setTextAlignment(TextAlignment::Center);
    m_stateLabel->setText(title(State::Idle));
}

RefreshComponent::~RefreshComponent()
{
    if (auto scroll = m_scrollView.lock())
        scroll->removeObserver(this);
}

void RefreshComponent::attachTo(const std::shared_ptr<ScrollView>& scrollView)
{
    if (!scrollView)
        return;
    if (auto old = m_scrollView.lock())
        old->removeObserver(this);
    // Set before place() and didAttach(), whose overrides may ask for scrollView().
    m_scrollView = scrollView;
    if (m_stateLabel->superview().get() != this)
        addSubview(m_stateLabel);
    scrollView->addSubview(shared_from_this());
    auto self = std::static_pointer_cast<RefreshComponent>(shared_from_this());
    scrollView->addObserver(std::static_pointer_cast<ScrollViewObserver>(self));
    place(*scrollView);
    didAttach(*scrollView);
}

void RefreshComponent::beginRefreshing()
{
    // A repeated trigger is ignored, so the callback runs once per refresh.
    if (m_state == State::Refreshing)
        return;
    setState(State::Refreshing);
    // The owner may end the refresh inside the callback; keep the strip alive through it.
    auto keep = shared_from_this();
    if (m_refreshing)
        m_refreshing();
}

void RefreshComponent::endRefreshing()
{
    setState(State::Idle);
}

const std::string& RefreshComponent::title(State state) const
{
    // Static, since a reference is returned; a state without a title shows as blank.
    static const std::string none;
    const auto found = m_titles.find(state);
    return found == m_titles.end() ? none : found->second;
}

void RefreshComponent::setTitle(std::string title, State state)
{
    m_titles[state] = std::move(title);
    if (state == m_state)
        m_stateLabel->setText(m_titles[state]);
}

void RefreshComponent::setState(State state)
{
    // Setting the current state again does nothing, so stateDidChange() hears only real changes.
    if (state == m_state)
        return;
    const State previous = m_state;
    m_state = state;
    m_stateLabel->setText(title(state));
    stateDidChange(previous);
}

void RefreshComponent::stateDidChange(State) {}

void RefreshComponent::layoutSubviews()
{
    m_stateLabel->setFrame(bounds());
}

}
