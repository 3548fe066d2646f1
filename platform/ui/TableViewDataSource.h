#pragma once

#include "platform/ui/IndexPath.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class TableView;
class TableViewCell;

enum class TableViewCellEditingStyle { None, Delete, Insert };

// Where a table's rows come from. Sections default to one, titles to none.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    // Usually dequeueReusableCell(identifier) first, a new cell when none is free.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, int /*section*/) { return std::nullopt; }

    // Swipe to delete is offered on rows that can be edited; the delete button commits.
    virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return false; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) {}
};

}
