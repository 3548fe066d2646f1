/*
 * Builds and fills one row of the camera list: a still picture on the left, the camera's name and
 * state on the right. The constructor creates the views once, setModel refills them for each
 * camera the row comes to show, and layoutSubviews places them from the current size. Because rows
 * are reused, each status branch sets both the state text and the veil.
 */
#include "attendance/video/VideoControlListTableViewCell.h"

#include "attendance/video/Keys.h"
#include "core/net/ImageServerAddress.h"
#include "core/util/LeadingInteger.h"
#include "platform/ui/ImageViewWebCache.h"
#include "platform/ui/ScreenRegistry.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

namespace vq {

namespace {

constexpr double kCameraCoverLeft = 12;
constexpr double kCameraCoverWidth = 82;
constexpr double kCameraCoverHeight = 61;
constexpr double kCameraTextGap = 12;

// A hex text that cannot be read gives a transparent colour instead of an error.
platform::Color cameraColor(const char* hex)
{
    return colorWithHexString(hex).value_or(platform::Color::clear());
}

}

// The nib's name doubles as the reuse identifier the list dequeues with; with another text here,
// cells built in code would not be found again.
VideoControlListTableViewCell::VideoControlListTableViewCell() : TableViewCell(Style::Default, kNibVideoControlListCell)
{
    m_coverImageView = platform::ui::ImageView::make();
    m_coverImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    m_coverImageView->setClipsToBounds(true);
    m_coverView = platform::ui::View::make();
    m_coverView->setBackgroundColor(platform::Color::white().withAlpha(0.6));
    m_coverView->setHidden(true);
    m_descriptionLabel = platform::ui::Label::make(std::string(), platform::Font::systemFont(16));
    m_descriptionLabel->setTextColor(cameraColor("#333333"));
    m_stausLabel = platform::ui::Label::make(std::string(), platform::Font::systemFont(13));
    // Later subviews lie on top, so the veil has to come after the picture it pales.
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             m_coverImageView, m_coverView, m_descriptionLabel, m_stausLabel})
        contentView()->addSubview(part);
}

std::shared_ptr<VideoControlListTableViewCell> VideoControlListTableViewCell::initWithNibname(const std::string& nibName)
{
    auto cell = platform::ui::ScreenRegistry::shared().load<VideoControlListTableViewCell>(nibName);
    // Without a loadable nib a cell with the constructor's own views takes its place, so the
    // result is not null.
    return cell ? cell : std::make_shared<VideoControlListTableViewCell>();
}

void VideoControlListTableViewCell::setModel(const VideoMonitorModel& model)
{
    m_model = model;
    const auto address = imageDownloadAddress(model.cover.value_or(""), kCameraCoverQuery);
    platform::ui::setImageWithURL(m_coverImageView, address, imageWithName(std::string(kImageCameraPlaceholder)));
    m_descriptionLabel->setText(model.label.value_or(""));
    // The status is a text; its leading integer picks the branch.
    switch (leadingInteger(model.status.value_or(""))) {
    case kCameraOnline:
        m_stausLabel->setText(kTextOnline);
        m_stausLabel->setTextColor(cameraColor(kColorOnline));
        m_coverView->setHidden(true);
        break;
    case kCameraOffline:
        m_stausLabel->setText(kTextOffline);
        m_stausLabel->setTextColor(cameraColor(kColorOffline));
        m_coverView->setHidden(false);
        break;
    case kCameraFault:
        m_stausLabel->setText(kTextFault);
        m_stausLabel->setTextColor(cameraColor(kColorFault));
        m_coverView->setHidden(false);
        break;
    default:
        // A reused cell must not keep the state of the camera it showed before.
        m_stausLabel->setText(std::string());
        m_coverView->setHidden(true);
        break;
    }
}

void VideoControlListTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const auto b = contentView()->bounds();
    // Centres the picture vertically: a content height of 83 gives y = (83 - 61) / 2 = 11.
    const platform::Rect cover{kCameraCoverLeft, (b.height() - kCameraCoverHeight) / 2, kCameraCoverWidth, kCameraCoverHeight};
    m_coverImageView->setFrame(cover);
    m_coverView->setFrame(cover);
    const double textLeft = cover.x() + cover.width() + kCameraTextGap;
    // The text starts at 12 + 82 + 12 = 106, and the left margin is repeated on the right: a width
    // of 320 leaves 320 - 106 - 12 = 202.
    const double textWidth = b.width() - textLeft - kCameraCoverLeft;
    m_descriptionLabel->setFrame({textLeft, cover.y() + 6, textWidth, 22});
    // With the picture from 11 to 72, the name spans 17 to 39 and the state 48 to 66, so both stay
    // 6 points inside its edges.
    m_stausLabel->setFrame({textLeft, cover.y() + cover.height() - 24, textWidth, 18});
}

}
