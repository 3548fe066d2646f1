#pragma once

#include "classcircle/familyactive/FamilyActiveModel.h"
#include "classcircle/familyactive/FamilyDetailFrame.h"
#include "classcircle/familyactive/FamilyHomeWorkFrame.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableViewController.h"
#include "shell/PublishMedia.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

class FamilyActivePhotosView;
class FinishingTableViewCell;

// One family activity: its text and course link, the hand-in row and the homework handed in,
// each with its photos. Opened with a record (rows show at once) or with an id only (from a
// class-circle moment); every successful load replaces what shows. Registered under
// "FamilyActiveDetailTableViewController".
class FamilyActiveDetailTableViewController : public platform::ui::TableViewController {
public:
    FamilyActiveDetailTableViewController();
    static std::shared_ptr<FamilyActiveDetailTableViewController> make();
    std::string className() const override { return "FamilyActiveDetailTableViewController"; }

    // Set by the opener before the screen loads: the record, or only its id.
    const std::optional<FamilyActiveModel>& model() const { return m_model; }
    void setModel(std::optional<FamilyActiveModel> model) { m_model = std::move(model); }
    const std::optional<std::string>& activity_id() const { return m_activityId; }
    void setActivity_id(std::optional<std::string> id) { m_activityId = std::move(id); }

    const std::vector<FamilyDetailFrame>& familyActiveFrame() const { return m_familyActiveFrame; }
    const std::vector<Homework>& homeWorks() const { return m_homeWorks; }
    const std::vector<FamilyHomeWorkFrame>& familyHomeWorkFrame() const { return m_familyHomeWorkFrame; }
    bool isSyncToClass() const { return m_isSyncToClass; }
    const std::shared_ptr<platform::ui::RefreshHeader>& header() const { return m_header; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void headerWithRefreshingInterface();
    void getData();
    void showNo(const std::vector<Homework>& homeworks);
    void sendHomeworkWithAssets(const std::vector<PublishMedia>& assets);
    // Asks for confirmation; "确定" deletes the homework by its id.
    void confirmDeletion(const Homework& homework);
    void deleteCellModel(const Homework& homework);
    void tapImage(const std::vector<std::string>& imageUrls, platform::ui::GestureRecognizer& tap, FamilyActivePhotosView& grid);

    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

private:
    void show(const FamilyActiveModel& record);
    // With no activity showing, the empty page says `text`.
    void showNothingLoaded(const std::string& text);
    void selectFinishingTableViewCell(FinishingTableViewCell& cell);

    std::optional<FamilyActiveModel> m_model;
    std::optional<std::string> m_activityId;
    std::vector<FamilyActiveModel> m_familyActiveData;
    std::vector<FamilyDetailFrame> m_familyActiveFrame;
    std::vector<Homework> m_homeWorks;
    std::vector<FamilyHomeWorkFrame> m_familyHomeWorkFrame;
    bool m_isSyncToClass = true;
    std::shared_ptr<platform::ui::RefreshHeader> m_header;
};

}
