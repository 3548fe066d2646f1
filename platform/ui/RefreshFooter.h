#pragma once

#include "platform/ui/RefreshComponent.h"

#include <memory>

namespace platform::ui {

// The automatic load-more footer: below the content of its scroll view, its room added to the
// bottom inset. It refreshes by itself when the content is scrolled to its end (or, for a list
// shorter than the view, dragged up), and on a tap. NoMoreData stops that until reset.
class RefreshFooter : public RefreshComponent {
public:
    static constexpr double kHeight = 44;

    static std::shared_ptr<RefreshFooter> make(Refreshing block = {});
    RefreshFooter();
    std::string className() const override { return "RefreshFooter"; }

    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    // A hidden footer gives its room back and never refreshes.
    void setHidden(bool hidden);

    void scrollViewContentOffsetDidChange(ScrollView&) override;
    void scrollViewContentSizeDidChange(ScrollView&) override;
    void scrollViewDidEndDragging(ScrollView&) override;

protected:
    void place(ScrollView&) override;
    void didAttach(ScrollView&) override;

private:
    bool canTrigger() const { return state() == State::Idle && !isHidden(); }
    void claimRoom(bool claim);

    bool m_roomClaimed = false;
};

}
