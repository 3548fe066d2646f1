#pragma once

#include "attendance/calendar/QZCalendarProtocols.h"

namespace vq::calendarpager {

// Where a pager's three pages stand in each page mode, along whichever axis the pager scrolls.

// Without a previous page to show, the pages stand one page length earlier.
constexpr bool startsShifted(int pageMode)
{
    return pageMode == kPageModeCenter || pageMode == kPageModeCenterRight;
}

constexpr int shownPages(int pageMode)
{
    return pageMode == kPageModeFull ? 3 : (pageMode == kPageModeCenter ? 1 : 2);
}

constexpr bool canTurnBack(int pageMode)
{
    return !startsShifted(pageMode);
}

constexpr bool canTurnForward(int pageMode)
{
    return pageMode != kPageModeCenter && pageMode != kPageModeCenterLeft;
}

// -1 to turn back, 1 to turn forward, 0 to stay: the scroll has passed half a page towards a
// neighbour that may show.
constexpr int turnAt(double offset, double pageLength, int pageMode)
{
    if (pageMode == kPageModeFull)
        return offset < pageLength / 2 ? -1 : (offset > 1.5 * pageLength ? 1 : 0);
    if (pageMode == kPageModeCenterLeft && offset < pageLength / 2)
        return -1;
    if (pageMode == kPageModeCenterRight && offset > pageLength / 2)
        return 1;
    return 0;
}

}
