/*
 * Shows a table of cameras and answers for its own empty state, since the controller is also the
 * source and delegate of the empty view. The rows and the placeholder therefore depend on the same
 * vector of cameras. A row tap first asks for the network's state, and a held subscription marks
 * that question as open. The state then reaches the opening step together with the camera.
 */
#pragma once

#include "attendance/devices/VideoMonitorModel.h"
#include "platform/net/Reachability.h"
#include "platform/ui/EmptyDataSetDelegate.h"
#include "platform/ui/EmptyDataSetSource.h"
#include "platform/ui/EmptyDataSetView.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The cameras the server lists for the child's school and class, refreshed by pulling; an online
// camera plays in the player (after one look at the network). No cache: a failure keeps what is
// listed and, with nothing listed, offers a reload.
class VideoControlListTableViewController : public platform::ui::TableViewController,
                                            public platform::ui::EmptyDataSetSource,
                                            public platform::ui::EmptyDataSetDelegate {
public:
    ~VideoControlListTableViewController() override;
    static std::shared_ptr<VideoControlListTableViewController> make();
    std::string className() const override { return "VideoControlListTableViewController"; }

    // Hands out the live vector, not a copy, so references to its elements go stale once the list
    // is replaced.
    const std::vector<VideoMonitorModel>& listArr() const { return m_listArr; }
    // Null in a new controller, as is the empty view, until the screen has made them.
    const std::shared_ptr<platform::ui::RefreshHeader>& refreshHeader() const { return m_header; }
    const std::shared_ptr<platform::ui::EmptyDataSetView>& emptyView() const { return m_emptyView; }
    // Whether a row tap is still waiting for the network's state.
    bool isAskingNetwork() const { return m_networkQuestion.has_value(); }

    void headerWithRefreshingInterface();
    void setemptySet();

    void viewDidLoad() override;

    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

    std::shared_ptr<const platform::Image> imageForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> titleForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> descriptionForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> buttonTitleForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::shared_ptr<const platform::Image> buttonBackgroundImageForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::Color> backgroundColorForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    double spaceHeightForEmptyDataSet(platform::ui::EmptyDataSetView&) override { return 0; }
    // Keeps the pull to refresh within reach while the placeholder is showing.
    bool emptyDataSetShouldAllowScroll(platform::ui::EmptyDataSetView&) override { return true; }
    void emptyDataSetDidTapView(platform::ui::EmptyDataSetView&) override;
    void emptyDataSetDidTapButton(platform::ui::EmptyDataSetView&) override;

private:
    void reloadEmpty();
    void endNetworkQuestion();
    // The reference does not keep the camera alive: one that points into m_listArr dangles if the
    // vector is refilled. An empty `state` is distinct from every named network state.
    void openCamera(const VideoMonitorModel& camera, const std::optional<std::string>& state);

    std::vector<VideoMonitorModel> m_listArr;
    std::shared_ptr<platform::ui::RefreshHeader> m_header;
    std::shared_ptr<platform::ui::EmptyDataSetView> m_emptyView;
    // Holds a value only while a tap waits, which is what isAskingNetwork reports.
    std::optional<platform::Reachability::Subscription> m_networkQuestion;
};

}
