#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "kit/QXPhoto.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vq {

// The bar at the bottom of the photo browser: which photo is on screen ("3 / 9") and the save
// button. Saving a class-circle photo is a right of the rights tree; a saved photo that carries
// its image-server id is reported to the server before it is written to the album.
class QXPhotoToolbar : public platform::ui::View {
public:
    static constexpr const char* kSavedText = "已保存到本地";
    static constexpr const char* kSaveFailedText = "保存失败";
    static constexpr const char* kSaveButtonImage = "bt_1";
    static constexpr const char* kSavedIcon = "tick";
    static constexpr double kOutcomeDelay = 1.4;

    explicit QXPhotoToolbar(const platform::Rect& frame);
    static std::shared_ptr<QXPhotoToolbar> make(const platform::Rect& frame);
    std::string className() const override { return "QXPhotoToolbar"; }

    // Attendance mode given by the browser; the user default "图片浏览" still turns it on.
    bool attendanceMode() const;
    void setAttendanceMode(bool attendance) { m_attendanceMode = attendance; }

    const std::vector<std::shared_ptr<QXPhoto>>& photos() const { return m_photos; }
    // Builds the label (more than one photo) and the button (shown outside attendance browsing).
    void setPhotos(std::vector<std::shared_ptr<QXPhoto>> photos);
    std::uint64_t currentPhotoIndex() const { return m_currentPhotoIndex; }
    // The label's text and whether the button can save.
    void setCurrentPhotoIndex(std::uint64_t index);

    void saveImage();

    const std::shared_ptr<platform::ui::Label>& indexLabel() const { return m_indexLabel; }
    const std::shared_ptr<platform::ui::Button>& saveImageBtn() const { return m_saveImageBtn; }

private:
    void imageDidFinishSaving(bool saved);
    // False when a strategy of the rights tree stands in for the save (its alert shows instead).
    static bool mayBeSaved(const QXPhoto& photo);
    std::shared_ptr<QXPhoto> currentPhoto() const;

    std::vector<std::shared_ptr<QXPhoto>> m_photos;
    std::uint64_t m_currentPhotoIndex = 0;
    std::shared_ptr<platform::ui::Label> m_indexLabel;
    std::shared_ptr<platform::ui::Button> m_saveImageBtn;
    bool m_attendanceMode = false;
};

}
