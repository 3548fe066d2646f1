/*
 * Creates a screen-sized table as the controller's view, with the controller as its data source
 * and delegate, and clears the selected row when the screen is about to appear, unless that is
 * switched off.
 */
#include "platform/ui/TableViewController.h"

#include "platform/graphics/Screen.h"

namespace platform::ui {

TableViewController::TableViewController(TableView::Style style)
    : m_style(style)
{
}

std::shared_ptr<TableView> TableViewController::tableView()
{
    return std::dynamic_pointer_cast<TableView>(view());
}

void TableViewController::loadView()
{
    auto table = TableView::make({{0, 0}, Screen::main().size()}, m_style);
    // Needs a controller already owned by a shared_ptr. The table gets weak pointers, so the two
    // don't keep each other alive.
    auto self = std::static_pointer_cast<TableViewController>(shared_from_this());
    table->setDataSource(std::weak_ptr<TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<TableViewDelegate>(self));
    setView(table);
}

void TableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (!m_clearsSelection)
        return;
    auto table = tableView();
    if (auto selected = table ? table->indexPathForSelectedRow() : std::nullopt)
        table->deselectRow(*selected, animated);
}

}
