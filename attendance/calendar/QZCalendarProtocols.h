/*
 * Defines the interfaces through which the manager, pager, menu, pages, rows and days work
 * together without knowing each other's concrete classes. Each takes the manager as a weak
 * pointer, so a view does not keep it alive.
 */
#pragma once

#include "platform/foundation/Date.h"

#include <memory>
#include <optional>

namespace platform::ui {
class ScrollView;
}

namespace vq {

class QZCalendarManager;

// What the manager and the views ask of each other; the views of this folder adopt them.

// The pager of three pages (previous, current, next).
class QZContent {
public:
    virtual ~QZContent() = default;
    virtual void setManager(std::weak_ptr<QZCalendarManager>) = 0;
    virtual platform::Date date() const = 0;
    virtual void setDate(platform::Date) = 0;
    virtual void loadPreviousPage() = 0;
    virtual void loadNextPage() = 0;
    virtual void loadPreviousPageWithAnimation() = 0;
    virtual void loadNextPageWithAnimation() = 0;
};

// The month strip over the pages.
class QZMenu {
public:
    virtual ~QZMenu() = default;
    virtual void setManager(std::weak_ptr<QZCalendarManager>) = 0;
    // The dates come in page order, and an empty one means there is no date for that title.
    virtual void setPreviousDate(std::optional<platform::Date> previous, std::optional<platform::Date> current,
        std::optional<platform::Date> next) = 0;
    // Takes a QZPageMode value as an int.
    virtual void updatePageMode(int pageMode) = 0;
    // May be null; the scroll manager checks before moving it.
    virtual std::shared_ptr<platform::ui::ScrollView> scrollView() const = 0;
};

// A page needs its manager before its date, because the date is what makes it draw.
class QZCalendarPage {
public:
    virtual ~QZCalendarPage() = default;
    virtual void setManager(std::weak_ptr<QZCalendarManager>) = 0;
    virtual platform::Date date() const = 0;
    virtual void setDate(platform::Date) = 0;
    virtual void reload() = 0;
};

class QZCalendarWeek {
public:
    virtual ~QZCalendarWeek() = default;
    virtual void setManager(std::weak_ptr<QZCalendarManager>) = 0;
    virtual platform::Date startDate() const = 0;
    // The page passes true for rows 0, 4 and 5, the ones that can reach into a neighbouring month,
    // and its own date as monthDate.
    virtual void setStartDate(platform::Date start, bool updateAnotherMonth, platform::Date monthDate) = 0;
};

class QZCalendarWeekDay {
public:
    virtual ~QZCalendarWeekDay() = default;
    virtual void setManager(std::weak_ptr<QZCalendarManager>) = 0;
    virtual void reload() = 0;
};

// The flag for another month is set from outside; a day does not work it out from its date.
class QZCalendarDay {
public:
    virtual ~QZCalendarDay() = default;
    virtual void setManager(std::weak_ptr<QZCalendarManager>) = 0;
    virtual platform::Date date() const = 0;
    virtual void setDate(platform::Date) = 0;
    virtual bool isFromAnotherMonth() const = 0;
    virtual void setIsFromAnotherMonth(bool) = 0;
};

// Which neighbour pages may show.
enum QZPageMode : int { kPageModeFull = 0, kPageModeCenter = 1, kPageModeCenterLeft = 2, kPageModeCenterRight = 3 };

}
