#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vq {

// A full-screen pager over the pictures of a post: each page zooms between 1 and 4 times, a
// label at the bottom reads "2/5", a single tap closes and a double tap zooms in and out.
class YMShowImageView : public platform::ui::View, public platform::ui::ScrollViewDelegate {
public:
    // An image, or the web address of one.
    using Picture = std::variant<std::shared_ptr<const platform::Image>, std::string>;

    // The tapped picture's tag is kFirstPictureTag + its index: the pager opens on that picture.
    static constexpr long kFirstPictureTag = 9999;
    static constexpr long kPageTagBase = 100;
    static constexpr long kImageTagBase = 1000;
    static constexpr double kDoubleTapScale = 1.9;
    static constexpr double kMaximumZoomScale = 4;
    static constexpr const char* kPlaceholderImage = "placeHolderBackImage";

    explicit YMShowImageView(const platform::Rect& frame);
    static std::shared_ptr<YMShowImageView> make(const platform::Rect& frame, long clickTag, std::vector<Picture> appendArray);
    std::string className() const override { return "YMShowImageView"; }

    // Adds the view to `parent` and fades it in; `didFinish` is what a single tap runs.
    void show(const std::shared_ptr<platform::ui::View>& parent, std::function<void()> didFinish);
    void disappear();
    // Double tap: zooms the shown page by 1.9 around the point, or back.
    void changeBig(platform::Point pointInView);
    // The rectangle of the scroll view's size divided by the scale, centred on the point.
    static platform::Rect zoomRectForScale(double scale, platform::Point center, const platform::ui::ScrollView& scrollView);

    long page() const { return m_page; }
    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<platform::ui::Label>& label() const { return m_label; }
    std::shared_ptr<platform::ui::ScrollView> pageScrollView(long index) const;

    std::function<void()> removeImg;

    std::shared_ptr<platform::ui::View> viewForZoomingInScrollView(platform::ui::ScrollView&) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView&) override;

private:
    void configScrollView(long clickTag);
    void updateLabel();
    void zoomToRect(platform::ui::ScrollView& page, const platform::Rect& rect);

    std::vector<Picture> m_appendArray;
    std::shared_ptr<platform::ui::ScrollView> m_scrollView;
    std::shared_ptr<platform::ui::Label> m_label;
    std::vector<std::shared_ptr<platform::ui::ScrollView>> m_pages;
    long m_page = 0;
    bool m_doubleClick = true;
};

}
