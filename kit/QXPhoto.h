#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vq {

// One photo of the photo browser. Callers fill the address, the thumbnail it opens out of and,
// for class-circle photos, the image-server id and the kind.
class QXPhoto {
public:
    static std::shared_ptr<QXPhoto> make() { return std::make_shared<QXPhoto>(); }

    // None for a picture the caller holds as an image: its page shows the thumbnail's image.
    const std::optional<std::string>& url() const { return m_url; }
    void setUrl(std::optional<std::string> url) { m_url = std::move(url); }

    // Takes the thumbnail's image as the placeholder and, for a thumbnail that clips to its
    // bounds, a snapshot of what it shows (the closing photo ends on exactly that).
    const std::shared_ptr<platform::ui::ImageView>& srcImageView() const { return m_srcImageView; }
    void setSrcImageView(std::shared_ptr<platform::ui::ImageView> view);
    const std::shared_ptr<const platform::Image>& placeholder() const { return m_placeholder; }
    const std::shared_ptr<const platform::Image>& capture() const { return m_capture; }

    // The full image once loaded.
    const std::shared_ptr<const platform::Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<const platform::Image> image) { m_image = std::move(image); }

    // The image-server id, reported when the photo is saved.
    const std::optional<std::string>& imageMd5() const { return m_imageMd5; }
    void setImageMd5(std::optional<std::string> md5) { m_imageMd5 = std::move(md5); }
    // The kind: an integer value of 1 marks a class-circle photo whose saving is a right.
    const std::optional<std::string>& label() const { return m_label; }
    void setLabel(std::optional<std::string> label) { m_label = std::move(label); }

    // True for the start photo until its page first fits it.
    bool firstShow() const { return m_firstShow; }
    void setFirstShow(bool first) { m_firstShow = first; }
    // Set once the photo has been written to the album.
    bool save() const { return m_save; }
    void setSave(bool saved) { m_save = saved; }
    std::int32_t index() const { return m_index; }
    void setIndex(std::int32_t index) { m_index = index; }

    // The thumbnail's current image, if there is a thumbnail.
    std::shared_ptr<const platform::Image> thumbnailImage() const;

private:
    std::optional<std::string> m_url;
    std::shared_ptr<platform::ui::ImageView> m_srcImageView;
    std::shared_ptr<const platform::Image> m_placeholder;
    std::shared_ptr<const platform::Image> m_capture;
    std::shared_ptr<const platform::Image> m_image;
    std::optional<std::string> m_imageMd5;
    std::optional<std::string> m_label;
    bool m_firstShow = false;
    bool m_save = false;
    std::int32_t m_index = 0;
};

}
