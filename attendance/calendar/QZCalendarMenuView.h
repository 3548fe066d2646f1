/*
 * Declares the title strip that a manager drives through QZMenu. Instances come from make, which
 * creates the scroll view the other methods rely on and registers the menu as its delegate. The
 * manager is held weakly, and without one setPreviousDate and scrolling do nothing.
 */
#pragma once

#include "attendance/calendar/QZCalendarProtocols.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>

namespace vq {

// The month strip: three titles on a paging scroll view that follows the pager.
class QZCalendarMenuView : public platform::ui::View, public QZMenu, public platform::ui::ScrollViewDelegate {
public:
    static std::shared_ptr<QZCalendarMenuView> make(const platform::Rect& frame = {});
    std::string className() const override { return "QZCalendarMenuView"; }

    void setManager(std::weak_ptr<QZCalendarManager> manager) override { m_manager = std::move(manager); }
    void setPreviousDate(std::optional<platform::Date> previous, std::optional<platform::Date> current,
        std::optional<platform::Date> next) override;
    void updatePageMode(int pageMode) override;
    std::shared_ptr<platform::ui::ScrollView> scrollView() const override { return m_scrollView; }

    double contentRatio() const { return m_contentRatio; }
    // Takes effect at once and returns the strip to the centre title, even in the middle of a
    // scroll.
    void setContentRatio(double ratio) { m_contentRatio = ratio; repositionViews(); }
    // Null until the first setPreviousDate with a live manager.
    const std::shared_ptr<platform::ui::View>& centerItem() const { return m_center; }

    void layoutSubviews() override;
    void scrollViewDidScroll(platform::ui::ScrollView&) override;

private:
    void repositionViews();

    std::weak_ptr<QZCalendarManager> m_manager;
    // Share of the menu's width that one title takes: 0.5 in a menu 320 wide gives titles of 160.
    double m_contentRatio = 1.0;
    std::shared_ptr<platform::ui::ScrollView> m_scrollView;
    std::shared_ptr<platform::ui::View> m_left;
    std::shared_ptr<platform::ui::View> m_center;
    std::shared_ptr<platform::ui::View> m_right;
    int m_pageMode = kPageModeFull;
    // Size of the last layout, which tells a change of width from a change of height.
    platform::Size m_lastSize;
};

}
