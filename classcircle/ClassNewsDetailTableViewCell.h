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
#include <string>

namespace vq {

// Told by the detail row when its single photo has arrived, with the size the photo took.
class SinglePhotoDelegate {
public:
    virtual ~SinglePhotoDelegate() = default;
    virtual void shuaxinImage(platform::Size size) = 0;
};

// The moment on its detail screen: avatar, name, time, category tag, text and fold control,
// photos, and the bottom bar with delete (own moments) and thumbs-up. The screen makes a new one
// for every request of the row and wires the controls.
class ClassNewsDetailTableViewCell : public platform::ui::TableViewCell, public ZKCoretextDelegate {
public:
    static std::shared_ptr<ClassNewsDetailTableViewCell> initWithNibname(const std::string& name);
    ClassNewsDetailTableViewCell();
    std::string className() const override { return "ClassNewsDetailTableViewCell"; }

    const std::shared_ptr<ClassNewsModel>& classNenwsModel() const { return m_model; }
    void setClassNenwsModel(std::shared_ptr<ClassNewsModel> model);
    // The screen: it opens the browser and hears of the single photo.
    void setDelegate(std::weak_ptr<cellDelegate> delegate) { m_delegate = std::move(delegate); }
    void setPhotoDelegate(std::weak_ptr<SinglePhotoDelegate> delegate) { m_photoDelegate = std::move(delegate); }

    std::shared_ptr<CustomImageView> headImageView;
    std::shared_ptr<platform::ui::Label> creatName;
    std::shared_ptr<platform::ui::Label> creatTime;
    std::shared_ptr<platform::ui::Button> classNewsType;
    std::shared_ptr<ZKTextView> textView;
    std::shared_ptr<platform::ui::Button> unfoldButton;
    std::shared_ptr<platform::ui::View> nineImageView;
    std::shared_ptr<platform::ui::ImageView> bigImageView;
    std::shared_ptr<platform::ui::View> toolBarView;
    std::shared_ptr<platform::ui::Button> deleteButton;
    std::shared_ptr<platform::ui::Button> praiseButton;

    void tapImageView(YMTapGestureRecongnizer& recognizer);
    void clickZKCoretext(std::int64_t) override {}

private:
    void build();
    void layoutHeader(double width);
    double layoutText(double width);
    void layoutPhotos(double width, double top);
    void layoutSinglePhoto(const std::shared_ptr<std::vector<MomentPicture>>& pictures);
    std::shared_ptr<YMTapGestureRecongnizer> photoRecognizer(const std::shared_ptr<std::vector<MomentPicture>>& pictures);
    void layoutBar(double width);

    std::shared_ptr<ClassNewsModel> m_model;
    std::weak_ptr<cellDelegate> m_delegate;
    std::weak_ptr<SinglePhotoDelegate> m_photoDelegate;
};

}
