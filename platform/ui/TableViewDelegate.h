#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"

#include <memory>
#include <string>

namespace platform::ui {

class TableView;
class TableViewCell;
class View;

// Sizes, section views and selection of a table. Without an answer of its own a delegate gives
// the table's properties (rowHeight, sectionHeaderHeight, ...).
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(TableView&, IndexPath);
    virtual double heightForHeaderInSection(TableView&, int section);
    virtual double heightForFooterInSection(TableView&, int section);
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int /*section*/) { return nullptr; }

    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) {}

    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath) { return TableViewCellEditingStyle::Delete; }
    // The phone speaks Chinese: its delete button says so.
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) { return "删除"; }
};

}
