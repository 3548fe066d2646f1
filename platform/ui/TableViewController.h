#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace platform::ui {

// A screen that is one table, with itself as the table's data source and delegate. Subclasses
// answer the data source; the selection clears when the screen comes back.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableView::Style style = TableView::Style::Plain);
    std::string className() const override { return "TableViewController"; }

    std::shared_ptr<TableView> tableView();
    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool clears) { m_clearsSelection = clears; }

    int numberOfRowsInSection(TableView&, int) override { return 0; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override { return nullptr; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    TableView::Style m_style;
    bool m_clearsSelection = true;
};

}
