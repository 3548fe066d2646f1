#pragma once

#include "attendance/devices/MyEquipmentInterface.h"
#include "core/config/RightControls.h"
#include "core/store/MyEquipmentResult.h"
#include "platform/ui/EmptyDataSetDelegate.h"
#include "platform/ui/EmptyDataSetSource.h"
#include "platform/ui/EmptyDataSetView.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vq {

// The child's watches and bands, asked of the server at every appearance (the answer also goes
// to "Equipment_Table" for the mine page). A row opens the device page of a bound device or the
// binding screen; bands follow the rights of `smart_lab_wearable_device`. The storyboard
// "MyEquipmentTableViewController".
class MyEquipmentTableViewController : public platform::ui::TableViewController,
                                       public platform::ui::EmptyDataSetSource,
                                       public platform::ui::EmptyDataSetDelegate {
public:
    static std::shared_ptr<MyEquipmentTableViewController> make();
    std::string className() const override { return "MyEquipmentTableViewController"; }

    const std::vector<MyEquipmentResult>& dataArray() const { return m_dataArray; }
    const std::shared_ptr<platform::ui::RefreshHeader>& refreshHeader() const { return m_header; }
    // Attached by the first failure that finds no rows; stays for the screen's life.
    const std::shared_ptr<platform::ui::EmptyDataSetView>& emptyView() const { return m_emptyView; }

    void getMyEquipmentData();
    void getMyEquipmentDataWithMyEquipmentInterface(const MyEquipmentInterface& interface);
    // Drops the bands when the rights hide them.
    static void handleFeatureVisibleRight(std::vector<MyEquipmentResult>& list);
    // The feature's strategy alert, or the default action queued on the main thread.
    void handleFeatureActionControl(const std::optional<FeatureControl>& feature, std::function<void()> defautlAction);
    // Opens the device page or the binding screen for the row's entry.
    void showDetail(platform::ui::IndexPath indexPath);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForHeaderInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

    std::shared_ptr<const platform::Image> imageForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> titleForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> descriptionForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> buttonTitleForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::shared_ptr<const platform::Image> buttonBackgroundImageForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::Color> backgroundColorForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    double spaceHeightForEmptyDataSet(platform::ui::EmptyDataSetView&) override { return 0; }
    bool emptyDataSetShouldAllowScroll(platform::ui::EmptyDataSetView&) override { return true; }
    void emptyDataSetDidTapView(platform::ui::EmptyDataSetView&) override;
    void emptyDataSetDidTapButton(platform::ui::EmptyDataSetView&) override;

private:
    void takeDevices(const std::vector<MyEquipmentResult>& devices);
    void listFailed();
    void attachEmptyView();
    void reloadList();
    void openEntry(const MyEquipmentResult& entry);

    std::vector<MyEquipmentResult> m_dataArray;
    std::shared_ptr<platform::ui::RefreshHeader> m_header;
    std::shared_ptr<platform::ui::EmptyDataSetView> m_emptyView;
};

}
