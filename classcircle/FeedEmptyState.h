#pragma once

#include "platform/ui/EmptyDataSetDelegate.h"
#include "platform/ui/EmptyDataSetSource.h"
#include "platform/ui/EmptyDataSetView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq {

// The class circle's empty state: a paging scroll view over the feed's table holding the
// empty-data-set view, and the texts it shows (a weak network with a reload button, or nobody
// has posted yet). A tap on it, or on its button, asks the feed to refresh.
class FeedEmptyState : public platform::ui::EmptyDataSetSource, public platform::ui::EmptyDataSetDelegate {
public:
    // Built hidden on `table`; the host's scrolls go to `scrollDelegate`, the taps to `refresh`.
    static std::shared_ptr<FeedEmptyState> make(platform::ui::TableView& table,
        std::weak_ptr<platform::ui::ScrollViewDelegate> scrollDelegate, std::function<void()> refresh);

    const std::shared_ptr<platform::ui::ScrollView>& empertyView() const { return m_empertyView; }
    const std::shared_ptr<platform::ui::EmptyDataSetView>& emptyDataSetView() const { return m_emptyView; }

    void show(std::string title, std::string description, std::optional<std::string> button);
    void showNetworkFailed();
    void showNobodyPosted();
    void setHidden(bool hidden);

    std::shared_ptr<const platform::Image> imageForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> titleForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> descriptionForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> buttonTitleForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::shared_ptr<const platform::Image> buttonBackgroundImageForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::Color> backgroundColorForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    double spaceHeightForEmptyDataSet(platform::ui::EmptyDataSetView&) override { return 0; }
    bool emptyDataSetShouldAllowScroll(platform::ui::EmptyDataSetView&) override { return true; }
    void emptyDataSetDidTapView(platform::ui::EmptyDataSetView&) override;
    void emptyDataSetDidTapButton(platform::ui::EmptyDataSetView&) override;

private:
    std::shared_ptr<platform::ui::ScrollView> m_empertyView;
    std::shared_ptr<platform::ui::EmptyDataSetView> m_emptyView;
    std::function<void()> m_refresh;
    std::string m_titleForEmptyDataSet;
    std::string m_descriptionForEmptyDataSet;
    std::optional<std::string> m_buttonTitleForEmptyDataSet;
};

}
