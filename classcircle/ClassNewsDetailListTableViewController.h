/*
 * Declares a table screen that keeps interaction messages as raw JSON and the cell that shows one
 * of them as a typed model. The screen's owner makes it, hands over the messages and then shows
 * it, because sorting takes place as the view loads. The cell is made in two steps, with its views
 * created by a private build that the factory calls.
 */
#pragma once

#include "core/push/GeTuiResultModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/json/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// One interaction message: who, when, and the moment's cover or text.
class ClassNewsDetailListTableViewCell : public platform::ui::TableViewCell {
public:
    static std::shared_ptr<ClassNewsDetailListTableViewCell> initWithNibname(const std::string& name);
    ClassNewsDetailListTableViewCell();
    std::string className() const override { return "ClassNewsDetailListTableViewCell"; }

    const GeTuiResultModel& model() const { return m_model; }
    // Replaces everything the cell shows, so a reused cell keeps nothing of its former message.
    void setModel(GeTuiResultModel model);

    std::shared_ptr<platform::ui::ImageView> operator_avatar;
    std::shared_ptr<platform::ui::Label> operator_name;
    // Visible just for an `operate_type` of "3".
    std::shared_ptr<platform::ui::ImageView> operator_thumps;
    std::shared_ptr<platform::ui::Label> operator_content;
    std::shared_ptr<platform::ui::Label> operated_at;
    // Lies in the same place as summary_cover and is shown when the message has no cover.
    std::shared_ptr<platform::ui::Label> summary_content;
    std::shared_ptr<platform::ui::ImageView> summary_cover;

private:
    void build();
    GeTuiResultModel m_model;
};

// The interaction messages the feed handed over, newest first; a row opens its moment.
class ClassNewsDetailListTableViewController : public platform::ui::TableViewController {
public:
    // Fits the cell's fixed frames: the 60-high cover starts at 10 and leaves 10 below. Change
    // them together.
    static constexpr double kRowHeight = 80;

    static std::shared_ptr<ClassNewsDetailListTableViewController> make();
    ClassNewsDetailListTableViewController() = default;
    ~ClassNewsDetailListTableViewController() override;
    std::string className() const override { return "ClassNewsDetailListTableViewController"; }

    const std::vector<platform::Json>& GeTuiArray() const { return m_GeTuiArray; }
    // Neither sorts nor reloads, so call it before the view loads.
    void setGeTuiArray(std::vector<platform::Json> messages) { m_GeTuiArray = std::move(messages); }
    // Null until viewDidLoad has run.
    const std::shared_ptr<platform::ui::TableView>& noticeTableView() const { return m_noticeTableView; }

    // Newest `operated_at` first by exchange (equal times keep no particular order).
    static std::vector<platform::Json> sortArrayByTimeDesc(const std::vector<platform::Json>& messages);
    // Handler of the delete notification; compares the moment's id with a message's `item_id`.
    void deleteMoment(const platform::Notification& notification);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    int numberOfRowsInSection(platform::ui::TableView&, int) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

private:
    // A row's number is its index here, so a change after loading needs a reload of the table.
    std::vector<platform::Json> m_GeTuiArray;
    std::shared_ptr<platform::ui::TableView> m_noticeTableView;
};

}
