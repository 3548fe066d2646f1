#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewObserver.h"
#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::ui {

// What the pull-to-refresh header and the load-more footer share: a strip at an edge of a scroll
// view's content that follows the scroll view, a state with a title each, and the refreshing
// callback. Main thread.
class RefreshComponent : public View, public ScrollViewObserver {
public:
    enum class State { Idle, Pulling, Refreshing, NoMoreData };
    using Refreshing = std::function<void()>;

    ~RefreshComponent() override;

    // Puts the strip into the scroll view (replacing nothing else there) and follows it.
    void attachTo(const std::shared_ptr<ScrollView>& scrollView);
    std::shared_ptr<ScrollView> scrollView() const { return m_scrollView.lock(); }

    void setRefreshingBlock(Refreshing block) { m_refreshing = std::move(block); }
    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    void beginRefreshing();
    void endRefreshing();

    const std::string& title(State state) const;
    void setTitle(std::string title, State state);
    const std::shared_ptr<Label>& stateLabel() const { return m_stateLabel; }

    void layoutSubviews() override;

protected:
    RefreshComponent(double height, std::map<State, std::string> titles);

    // The new state is set; subclasses move the scroll view's insets here.
    virtual void stateDidChange(State previous);
    // Where the strip goes in the scroll view's content.
    virtual void place(ScrollView&) = 0;
    virtual void didAttach(ScrollView&) {}
    void setState(State);
    double height() const { return m_height; }

private:
    double m_height;
    State m_state = State::Idle;
    std::map<State, std::string> m_titles;
    std::shared_ptr<Label> m_stateLabel;
    std::weak_ptr<ScrollView> m_scrollView;
    Refreshing m_refreshing;
};

}
