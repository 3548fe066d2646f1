/*
 * Answers the height questions from the table passed in, so a delegate that overrides none of them
 * still gets the table's own heights.
 */
#include "platform/ui/TableViewDelegate.h"

#include "platform/ui/TableView.h"

namespace platform::ui {

double TableViewDelegate::heightForRowAtIndexPath(TableView& table, IndexPath)
{
    return table.rowHeight();
}

double TableViewDelegate::heightForHeaderInSection(TableView& table, int section)
{
    return table.defaultHeaderHeight(section);
}

double TableViewDelegate::heightForFooterInSection(TableView& table, int section)
{
    return table.defaultFooterHeight(section);
}

}
