#include "account/AvatarCropViewController.h"

#include "account/MineKeys.h"
#include "platform/devices/SquareCropper.h"
#include "platform/foundation/Screen.h"
#include "ui/BarButtonItemFactory.h"

namespace vq {

AvatarCropViewController::AvatarCropViewController(Picture picture, platform::Rect cropFrame, double maximumZoom)
    : m_picture(std::move(picture)), m_cropFrame(cropFrame), m_maximumZoom(maximumZoom)
{
}

std::shared_ptr<AvatarCropViewController> AvatarCropViewController::make(Picture picture, platform::Rect cropFrame,
                                                                         double maximumZoom)
{
    return std::make_shared<AvatarCropViewController>(std::move(picture), cropFrame, maximumZoom);
}

void AvatarCropViewController::loadView()
{
    auto root = platform::ui::View::make(platform::Screen::main().bounds());
    root->setBackgroundColor(platform::Color::black());
    setView(root);
    m_imageView = platform::ui::ImageView::make(m_cropFrame);
    m_imageView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    m_imageView->setImage(m_picture);
    m_imageView->setBorderWidth(1);
    m_imageView->setBorderColor(platform::Color::white());
    root->addSubview(m_imageView);
}

void AvatarCropViewController::viewDidLoad()
{
    setTitle(kTextCropTitle);
    std::weak_ptr<AvatarCropViewController> weak = std::static_pointer_cast<AvatarCropViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(itemWithTitle(std::string(kTextCancel), std::nullopt, std::nullopt, [weak] {
        if (auto self = weak.lock())
            self->cancel();
    }));
    navigationItem().setRightBarButtonItem(itemWithTitle(std::string(kTextCropDone), std::nullopt, std::nullopt, [weak] {
        if (auto self = weak.lock())
            self->finish();
    }));
}

AvatarCropViewController::Picture AvatarCropViewController::croppedImage() const
{
    return m_picture ? platform::SquareCropper::cropCentre(*m_picture) : nullptr;
}

void AvatarCropViewController::finish()
{
    const auto square = croppedImage();
    if (square && m_onFinish)
        m_onFinish(square);
}

void AvatarCropViewController::cancel()
{
    if (m_onCancel)
        m_onCancel();
}

}
