/*
 * Declares a table screen that owns its cells in a vector and keeps separate shared pointers to
 * the few views it exposes. The table drives it through the overridden row methods, and the view
 * lifecycle through the `view...` overrides. None of the view pointers has an initialiser here, so
 * each is null until the implementation assigns it.
 */
#pragma once

#include "core/net/FIRVervionModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The settings: password change, the image cache's size and clearing, the beta build check (not
// on the "appstore" channel), the about page, and the logout below the rows.
class SettingTableViewController : public platform::ui::TableViewController {
public:
    static constexpr double kRowHeight = 44;

    SettingTableViewController();
    static std::shared_ptr<SettingTableViewController> make();
    // `rootName` and `waitForRoot` recognise a root screen by this text, so it has to follow a
    // rename of the class.
    std::string className() const override { return "SettingTableViewController"; }

    void configSubView();
    void loadData();
    void checkTempSize();
    void cleanTempSize();
    void FIRCheckVersion();
    void checkCurrentVersion();
    void loginOutBtnClick();
    // What the version check found: the alert, the error or the "latest" overlay.
    void showVersionOutcome(const std::optional<std::string>& link, const FIRVervionModel& version);

    // Each accessor returns a copy of the pointer: the caller becomes a co-owner and can keep the
    // view alive after the screen is gone.
    std::shared_ptr<platform::ui::Label> clearMeory() const { return m_clearMeory; }
    std::shared_ptr<platform::ui::Label> updateVersion() const { return m_updateVersion; }
    std::shared_ptr<platform::ui::TableViewCell> updateCell() const { return m_updateCell; }
    std::shared_ptr<platform::ui::View> backGroundView() const { return m_backGroundView; }
    std::shared_ptr<platform::ui::Button> loginOutBtn() const { return m_loginOutBtn; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Row count, cell, height and selection all speak of the same row index, so a row added or
    // left out has to change in all of them together.
    int numberOfRowsInSection(platform::ui::TableView&, int) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

private:
    bool isAppStore() const;
    void buildRows();

    // Cells are held by shared pointer, so one listed here can also be reached through a member
    // such as `m_updateCell`.
    std::vector<std::shared_ptr<platform::ui::TableViewCell>> m_rows;
    std::shared_ptr<platform::ui::Label> m_clearMeory;
    std::shared_ptr<platform::ui::Label> m_updateVersion;
    std::shared_ptr<platform::ui::TableViewCell> m_updateCell;
    std::shared_ptr<platform::ui::View> m_backGroundView;
    std::shared_ptr<platform::ui::Button> m_loginOutBtn;
};

}
