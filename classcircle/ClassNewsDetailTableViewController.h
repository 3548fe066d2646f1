#pragma once

#include "classcircle/ClassNewsCellDelegate.h"
#include "classcircle/ClassNewsDetailTableViewCell.h"
#include "classcircle/ClassNewsModel.h"
#include "classcircle/DynamicModel.h"
#include "classcircle/ImageHeightDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewController.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vq {

// One moment fetched by its id, opened from the interaction list: the moment row and the names
// row. A thumbs-up given here is announced with "updateUI:", a deletion with "deleteMoment".
class ClassNewsDetailTableViewController : public platform::ui::TableViewController,
                                           public cellDelegate,
                                           public ImageHeightDelegate,
                                           public SinglePhotoDelegate {
public:
    static std::shared_ptr<ClassNewsDetailTableViewController> make();
    std::string className() const override { return "ClassNewsDetailTableViewController"; }

    const std::optional<std::string>& moment_id() const { return m_moment_id; }
    void setMoment_id(std::optional<std::string> momentId) { m_moment_id = std::move(momentId); }
    const ClassNewsList& celllIst() const { return m_celllIst; }
    const std::optional<DynamicModel>& model() const { return m_model; }
    const std::shared_ptr<platform::ui::Label>& stateLabel() const { return m_stateLabel; }

    void calculateHeight(const ClassNewsList& moments);
    void unfoldButtonClike(long tag);
    void praiseButtonClike(const std::shared_ptr<platform::ui::Button>& sender);
    void deleteButtonClike(long tag);

    void showImageViewWithImageViews(const std::vector<MomentPicture>& pictures, long clickWhich, const std::string& type,
        const std::shared_ptr<platform::ui::View>& view, const std::vector<MomentPhoto>& imageMd5) override;
    void finishedImageHeight(const ClassNewsModel& record) override;
    void shuaxinImage(platform::Size size) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.3; }
    double heightForFooterInSection(platform::ui::TableView&, int) override { return 10; }

    // The moment row's height from the record's computed values.
    static double momentRowHeight(const ClassNewsModel& moment);

private:
    void deleteConfirmed(const std::shared_ptr<ClassNewsModel>& moment);
    void removeMoment(const std::shared_ptr<ClassNewsModel>& moment);
    void reload();
    // The moment's row folded or unfolded, in the middle of the list.
    void showUnfolding(long tag);

    std::optional<std::string> m_moment_id;
    ClassNewsList m_modelList;
    ClassNewsList m_celllIst;
    std::optional<DynamicModel> m_model;
    std::shared_ptr<platform::ui::Label> m_stateLabel;
    long m_deleteTag = 0;
    // Moments whose thumbs-up is on its way: further taps wait for the reply.
    std::set<std::string> m_praising;
};

}
