#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vq {

// The bubble of the feed banner: the newest sender's avatar and the count of new messages.
class XGBageView : public platform::ui::View {
public:
    static std::shared_ptr<XGBageView> make(const platform::Rect& frame = {});
    explicit XGBageView(const platform::Rect& frame = {});
    std::string className() const override { return "XGBageView"; }

    std::shared_ptr<platform::ui::ImageView> imageview;
    std::shared_ptr<platform::ui::Label> label;

    const std::string& imageUrl() const { return m_imageUrl; }
    // Loads imageview from the address, with placehodlerImage until it arrives.
    void setImageUrl(std::string url);
    std::shared_ptr<const platform::Image> placehodlerImage;

    void layoutSubviews() override;

private:
    std::string m_imageUrl;
};

}
