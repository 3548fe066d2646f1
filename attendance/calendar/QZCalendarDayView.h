#pragma once

#include "attendance/calendar/QZCalendarProtocols.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vq {

// One day of a week row: its number, a circle behind it and a status dot below. The screen sets
// `status`, `event`, colours and visibility while preparing the cell and reads them on a tap;
// the component never clears them.
class QZCalendarDayView : public platform::ui::View, public QZCalendarDay {
public:
    static std::shared_ptr<QZCalendarDayView> make();
    std::string className() const override { return "QZCalendarDayView"; }

    void setManager(std::weak_ptr<QZCalendarManager> manager) override { m_manager = std::move(manager); }
    platform::Date date() const override { return m_date; }
    void setDate(platform::Date) override;
    bool isFromAnotherMonth() const override { return m_isFromAnotherMonth; }
    void setIsFromAnotherMonth(bool from) override { m_isFromAnotherMonth = from; }

    const std::shared_ptr<platform::ui::View>& circleView() const { return m_circleView; }
    const std::shared_ptr<platform::ui::View>& dotView() const { return m_dotView; }
    const std::shared_ptr<platform::ui::Label>& textLabel() const { return m_textLabel; }
    double dotRatio() const { return m_dotRatio; }
    void setDotRatio(double ratio) { m_dotRatio = ratio; setNeedsLayout(); }

    std::string status;
    std::string event;

    void reload();
    void didTouch();
    void layoutSubviews() override;

private:
    void build();

    std::weak_ptr<QZCalendarManager> m_manager;
    platform::Date m_date;
    bool m_isFromAnotherMonth = false;
    double m_dotRatio = 0.1375;
    std::shared_ptr<platform::ui::View> m_circleView;
    std::shared_ptr<platform::ui::View> m_dotView;
    std::shared_ptr<platform::ui::Label> m_textLabel;
};

}
