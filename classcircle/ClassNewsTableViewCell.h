#pragma once

#include "classcircle/ClassNewsCellDelegate.h"
#include "classcircle/ClassNewsModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "kit/CustomImageView.h"
#include "kit/ZKCoretextDelegate.h"
#include "kit/ZKTextView.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// One row of the class-circle feed: avatar, name, time, category tag, text with its fold control,
// photos, family-activity link, read receipt, delete and thumbs-up controls, the thumbs-up names
// and the retry control of an unsent post. Setting the record lays out every part again, so a
// reused cell shows nothing of its previous record. The screen wires the controls and sizes the row.
class ClassNewsTableViewCell : public platform::ui::TableViewCell, public ZKCoretextDelegate {
public:
    static constexpr const char* kReuseIdentifier = "ClassNewsTableViewCell";

    static std::shared_ptr<ClassNewsTableViewCell> initWithNibname(const std::string& name);
    explicit ClassNewsTableViewCell(const std::string& reuseIdentifier);
    std::string className() const override { return "ClassNewsTableViewCell"; }

    const std::shared_ptr<ClassNewsModel>& classNenwsModel() const { return m_model; }
    void setClassNenwsModel(std::shared_ptr<ClassNewsModel> model);
    std::shared_ptr<cellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<cellDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& oneImageUrl() const { return m_oneImageUrl; }
    const std::optional<ThumbupsModel>& praiseModel() const { return m_praiseModel; }

    // Parts the screen wires and reads.
    std::shared_ptr<platform::ui::ImageView> topView;
    std::shared_ptr<CustomImageView> headImageView;
    std::shared_ptr<platform::ui::Label> creatName;
    std::shared_ptr<platform::ui::Label> creatTime;
    std::shared_ptr<platform::ui::Button> classNewsType;
    std::shared_ptr<ZKTextView> textView;
    std::shared_ptr<platform::ui::Button> unfoldButton;
    std::shared_ptr<platform::ui::View> nineImageView;
    std::shared_ptr<platform::ui::ImageView> bigImageView;
    std::shared_ptr<platform::ui::Button> relationHomeWork;
    std::shared_ptr<platform::ui::View> toolBarView;
    std::shared_ptr<platform::ui::Button> deleteButton;
    std::shared_ptr<platform::ui::Button> retryButton;
    std::shared_ptr<platform::ui::Button> confirmBtn;
    std::shared_ptr<platform::ui::Button> praiseButton;
    std::shared_ptr<platform::ui::View> praiseView;
    std::shared_ptr<platform::ui::ImageView> fengeImageView;
    std::shared_ptr<platform::ui::Label> praise;

    void tapImageView(YMTapGestureRecongnizer& recognizer);
    void clickZKCoretext(std::int64_t) override {}
    void prepareForReuse() override;

private:
    void build();
    void handle();
    void resetParts();
    void layoutHeader();
    void layoutCategory(double width);
    double layoutText(double width);
    double layoutPhotos(double width, double top);
    void layoutSinglePhoto(const std::shared_ptr<std::vector<MomentPicture>>& pictures);
    void layoutGrid(const std::shared_ptr<std::vector<MomentPicture>>& pictures);
    std::shared_ptr<YMTapGestureRecongnizer> photoRecognizer(const std::shared_ptr<std::vector<MomentPicture>>& pictures);
    void layoutBar(double width, double top);
    void layoutNames(double width);

    std::shared_ptr<ClassNewsModel> m_model;
    std::weak_ptr<cellDelegate> m_delegate;
    std::string m_oneImageUrl;
    std::optional<ThumbupsModel> m_praiseModel;
};

}
