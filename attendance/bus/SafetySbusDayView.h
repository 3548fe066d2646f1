#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace vq {

// One day of the bus screen's calendar strip: a circle with the day's number (or "今天") on it.
// The screen styles it before it shows; a tap sends touch up inside.
class SafetySbusDayView : public platform::ui::Control {
public:
    SafetySbusDayView();
    static std::shared_ptr<SafetySbusDayView> make();
    std::string className() const override { return "SafetySbusDayView"; }

    platform::Date date() const { return m_date; }
    // "yyyy-MM-dd" in China time.
    const std::string& dayText() const { return m_dayText; }
    bool isFromAnotherMonth() const { return m_fromAnotherMonth; }
    void setDay(platform::Date date, std::string dayText, int dayOfMonth, bool fromAnotherMonth);

    // "0" school day, "1" and "2" rest days; set by the screen from the month's rest days.
    const std::string& status() const { return m_status; }
    void setStatus(std::string status) { m_status = std::move(status); }

    const std::shared_ptr<platform::ui::View>& circleView() const { return m_circleView; }
    const std::shared_ptr<platform::ui::View>& dotView() const { return m_dotView; }
    const std::shared_ptr<platform::ui::Label>& textLabel() const { return m_textLabel; }

    void layoutSubviews() override;

private:
    platform::Date m_date;
    std::string m_dayText;
    bool m_fromAnotherMonth = false;
    std::string m_status = "0";
    std::shared_ptr<platform::ui::View> m_circleView;
    std::shared_ptr<platform::ui::View> m_dotView;
    std::shared_ptr<platform::ui::Label> m_textLabel;
};

}
