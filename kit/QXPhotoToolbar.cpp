/*
 * Shows the position label and the save button for a list of photos and carries a save from the
 * tap to its message. setPhotos builds the controls but leaves the label text and the button state
 * to setCurrentPhotoIndex, which has to follow it. A tap runs saveImage, which asks mayBeSaved,
 * does the write on a background queue and gets the outcome back in a reply. That reply goes
 * through the toolbar while it lives and straight to the message otherwise.
 */
#include "kit/QXPhotoToolbar.h"

#include "core/config/RightManagement.h"
#include "core/util/LeadingInteger.h"
#include "core/util/UIHelpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Screen.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"
#include "kit/PhotoBrowsingMode.h"
#include "kit/QXPhotoSaveReport.h"
#include "kit/SavedPhotosAlbum.h"

namespace vq {

namespace {

constexpr int kClassCirclePhoto = 1;
constexpr int kPlanNotice = 0;
constexpr int kPlanRedirect = 2;

void showSaveOutcome(bool saved)
{
    if (saved)
        Hub::showMessage("", QXPhotoToolbar::kSavedText, QXPhotoToolbar::kSavedIcon, QXPhotoToolbar::kOutcomeDelay);
    else
        Hub::showMessage("", QXPhotoToolbar::kSaveFailedText, "", QXPhotoToolbar::kOutcomeDelay);
}

}

QXPhotoToolbar::QXPhotoToolbar(const platform::Rect& frame)
    : View(frame)
{
}

std::shared_ptr<QXPhotoToolbar> QXPhotoToolbar::make(const platform::Rect& frame)
{
    return std::make_shared<QXPhotoToolbar>(frame);
}

void QXPhotoToolbar::setPhotos(std::vector<std::shared_ptr<QXPhoto>> photos)
{
    m_photos = std::move(photos);
    // The label is created once, when a list of two or more photos first arrives; a shorter list
    // later does not remove it.
    if (m_photos.size() > 1 && !m_indexLabel) {
        m_indexLabel = platform::ui::Label::make(bounds());
        m_indexLabel->setFont(platform::Font::boldSystemFont(20));
        m_indexLabel->setBackgroundColor(platform::Color::clear());
        m_indexLabel->setTextColor(platform::Color::white());
        m_indexLabel->setTextAlignment(platform::TextAlignment::Center);
        addSubview(m_indexLabel);
    }
    if (m_saveImageBtn)
        return;
    const double side = bounds().height();
    m_saveImageBtn = platform::ui::Button::make({platform::Screen::main().size().width - 60, 0, side, side});
    m_saveImageBtn->setImage(imageWithName(std::string(kSaveButtonImage)));
    m_saveImageBtn->setAccessibilityIdentifier("QXPhotoToolbar.save");
    // The toolbar owns the button, so a strong capture in the button's handler would be a cycle
    // that keeps both alive. shared_from_this also means that a shared_ptr must already own the
    // toolbar here.
    std::weak_ptr<QXPhotoToolbar> weak = std::static_pointer_cast<QXPhotoToolbar>(shared_from_this());
    m_saveImageBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->saveImage();
    });
    // The mode is read only on the call that creates the button, so setAttendanceMode has to come
    // before the first setPhotos.
    if (!attendanceMode())
        addSubview(m_saveImageBtn);
}

void QXPhotoToolbar::setCurrentPhotoIndex(std::uint64_t index)
{
    m_currentPhotoIndex = index;
    if (m_indexLabel)
        m_indexLabel->setText(std::to_string(index + 1) + " / " + std::to_string(m_photos.size()));
    const auto photo = currentPhoto();
    if (m_saveImageBtn)
        m_saveImageBtn->setEnabled(photo && (photo->image() || photo->thumbnailImage()));
}

std::shared_ptr<QXPhoto> QXPhotoToolbar::currentPhoto() const
{
    // An index past the end gives null, as does any index into an empty list; the button is then
    // disabled and saveImage does nothing.
    return m_currentPhotoIndex < m_photos.size() ? m_photos[m_currentPhotoIndex] : nullptr;
}

// Photos of other labels pass at once, and for class-circle photos each absent level of the rights
// tree means yes. A strategy that is present refuses whatever its plan is; the plan only decides
// whether the prompt is shown.
bool QXPhotoToolbar::mayBeSaved(const QXPhoto& photo)
{
    if (leadingInteger(photo.label().value_or("")) != kClassCirclePhoto)
        return true;
    const auto modules = RightManagement::sharedRightManagement().moduleControl();
    if (!modules || !modules->class_monments || !modules->class_monments->highlight_save_picture)
        return true;
    const auto& strategy = modules->class_monments->highlight_save_picture->strategy;
    if (!strategy)
        return true;
    const auto plan = leadingInteger(strategy->plan.value_or(""));
    // Plan 2 opens nothing here, unlike the rights tree's general rule.
    if (plan == kPlanNotice || plan == kPlanRedirect)
        showAlert("", strategy->prompt.value_or(""));
    return false;
}

void QXPhotoToolbar::saveImage()
{
    const auto photo = currentPhoto();
    if (!photo || !mayBeSaved(*photo))
        return;
    // The image is chosen here, on the main thread that changes the thumbnails.
    auto image = photo->image() ? photo->image() : photo->thumbnailImage();
    // The save is the parent's: it ends and tells how it went also when the browser has closed.
    std::weak_ptr<QXPhotoToolbar> weak = std::static_pointer_cast<QXPhotoToolbar>(shared_from_this());
    // The result has three states: absent when there was no image to write, which ends without a
    // message, and true or false for a write that was tried, which shows one.
    platform::dispatch::workThenReply<std::optional<bool>>(platform::dispatch::globalQueue(),
        [photo, image = std::move(image)]() -> std::optional<bool> {
            if (photo->imageMd5())
                QXPhotoSaveReport::report(*photo->imageMd5());
            if (!image)
                return std::nullopt;
            return SavedPhotosAlbum::writeImage(image);
        },
        [weak](std::optional<bool> saved) {
            if (!saved)
                return;
            if (const auto self = weak.lock())
                self->imageDidFinishSaving(*saved);
            else
                showSaveOutcome(*saved);
        });
}

void QXPhotoToolbar::imageDidFinishSaving(bool saved)
{
    if (saved) {
        if (const auto photo = currentPhoto())
            photo->setSave(true);
        if (m_saveImageBtn)
            m_saveImageBtn->setEnabled(true);
    }
    showSaveOutcome(saved);
}

bool QXPhotoToolbar::attendanceMode() const
{
    return m_attendanceMode || isAttendanceBrowsing();
}

}
