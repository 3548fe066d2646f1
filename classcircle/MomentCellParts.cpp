/*
 * Builds and places the parts of a moment row: colours, tag looks, photo tiles, text and buttons.
 * addPhotoTiles makes one view per photo and fills it from the outbox through showUnsentPhoto or
 * from the image server. Both ways append to one shared picture list, which photoTapRecognizer
 * hands on by pointer, so a later change to the list shows there too. layoutMomentText fills and
 * sizes the text from the record's heights, which must be worked out beforehand, and returns the
 * bottom edge from which the caller lays out the rest.
 */
#include "classcircle/MomentCellParts.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentAddresses.h"
#include "classcircle/MomentScreen.h"
#include "classcircle/TempClassNewsImages.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ImageViewWebCache.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

#include <algorithm>

namespace vq {

platform::Color cellLightGray()
{
    return platform::Color::gray(2.0 / 3.0);
}

platform::Color cellColor(const char* hex)
{
    return colorWithHexString(hex).value_or(platform::Color::black());
}

std::shared_ptr<platform::ui::Button> cellTextButton(double fontSize)
{
    auto button = platform::ui::Button::make();
    button->titleLabel()->setFont(platform::Font::systemFont(fontSize));
    return button;
}

double cellBottom(const platform::ui::View& view)
{
    return view.frame().maxY();
}

std::optional<CategoryLook> categoryLook(long long label)
{
    // Labels 1 and 2 are titled differently for school and class creators, 3 and 4 alike. Other
    // labels give nothing, so the caller must cope with a moment that has no tag.
    switch (label) {
    case 1: return CategoryLook{kTagSchoolStyle, kTagMoments, "f0a088", false};
    case 2: return CategoryLook{kTagSchoolNotice, kTagClassNotice, "89abd5", true};
    case 3: return CategoryLook{kTagCoursePlan, kTagCoursePlan, "a2c77e", false};
    case 4: return CategoryLook{kTagMenu, kTagMenu, "ebb659", false};
    default: return std::nullopt;
    }
}

std::shared_ptr<YMTapGestureRecongnizer> photoTapRecognizer(const std::shared_ptr<std::vector<MomentPicture>>& pictures,
    std::string type, const std::shared_ptr<platform::ui::View>& area,
    std::function<void(YMTapGestureRecongnizer&)> onTap)
{
    auto recognizer = YMTapGestureRecongnizer::make([onTap = std::move(onTap)](platform::ui::GestureRecognizer& tap) {
        // The handler receives the base recognizer, and the cast gives onTap access to the list,
        // kind and area set below. An empty onTap is skipped, because calling an empty
        // std::function throws.
        if (auto* photoTap = dynamic_cast<YMTapGestureRecongnizer*>(&tap); photoTap && onTap)
            onTap(*photoTap);
    });
    recognizer->appendArray = pictures;
    recognizer->type = std::move(type);
    recognizer->nineImageView = area;
    return recognizer;
}

void showUnsentPhoto(const std::shared_ptr<platform::ui::ImageView>& view, const std::string& relativePath,
                     const std::shared_ptr<std::vector<MomentPicture>>& pictures)
{
    const auto screen = platform::Screen::main().bounds();
    const auto target = platform::DecodeTarget::forView({screen.width(), screen.height()}, platform::Screen::main().scale(),
                                                        platform::DecodeTarget::Fit::Within);
    // A kept decode goes into the view and the list at once, so no placeholder or callback is
    // needed.
    if (auto kept = cachedTempClassNewsImage(relativePath, target)) {
        view->setImage(kept);
        pictures->push_back(kept);
        return;
    }
    // A placeholder of its own: the decode finds its place in the view and the list by it, and a
    // view shown for another photo meanwhile no longer holds it.
    const auto waiting = std::make_shared<const platform::Image>(*imageWithName(std::string(kImagePlaceHolderBack)));
    view->setImage(waiting);
    pictures->push_back(waiting);
    // The callback holds the view and the list weakly, so a pending decode does not keep a
    // discarded row alive.
    std::weak_ptr<platform::ui::ImageView> weakView = view;
    std::weak_ptr<std::vector<MomentPicture>> weakPictures = pictures;
    loadTempClassNewsImage(relativePath, target, [weakView, weakPictures, waiting](std::shared_ptr<const platform::Image> image) {
        // Pointers are compared, not pixels: a view that has been given another picture meanwhile
        // is left alone. A failed decode arrives as null and clears the view.
        if (auto shown = weakView.lock(); shown && shown->image() == waiting)
            shown->setImage(image);
        auto list = weakPictures.lock();
        if (!list)
            return;
        // The entry is searched for by its placeholder, not by a remembered index, because failed
        // photos are erased and shift the rest. With three photos waiting, a failure of the first
        // moves the third from index 2 to 1.
        const auto slot = std::find(list->begin(), list->end(), MomentPicture(waiting));
        if (slot == list->end())
            return;
        // Replacing the entry in place keeps the list in grid order, whichever decode finishes
        // first.
        if (image)
            *slot = image;
        else
            list->erase(slot);
    });
}

void addPhotoTiles(const ClassNewsModel& record, platform::ui::View& area,
                   const std::shared_ptr<std::vector<MomentPicture>>& pictures,
                   const std::function<std::shared_ptr<YMTapGestureRecongnizer>()>& recognizer)
{
    const double side = ClassNewsModel::gridSide();
    const std::size_t count = record.photoCount();
    for (std::size_t i = 0; i < count; ++i) {
        // Three columns with gaps of 6: photo 4 lands in column 1, row 1, at (side + 6, side + 6).
        auto photo = platform::ui::ImageView::make(platform::Rect{static_cast<double>(i % 3) * (side + 6),
            static_cast<double>(i / 3) * (side + 6), side, side});
        photo->setClipsToBounds(true);
        photo->setUserInteractionEnabled(true);
        photo->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        // An unsent record shows its local files first; an index beyond them falls back to the
        // uploaded ids.
        if (record.isUnsent() && i < record.unsentImages.size()) {
            showUnsentPhoto(photo, record.unsentImages[i].imagePath.value_or(""), pictures);
        } else if (i < record.images.size()) {
            // The tile asks for 1.5 times its side, so a side of 100 requests 150, while the list
            // gets the full-size address for the browser.
            platform::ui::setImageWithURL(photo, thumbnailAddress(record.images[i], 1.5 * side),
                imageWithName(std::string(kImagePlaceHolderBack)),
                platform::ui::WebImageManager::RetryFailed | platform::ui::WebImageManager::KeepRefusals);
            pictures->push_back(fullPhotoAddress(record.images[i]));
        }
        // The tag is the grid index. It can differ from the picture's index in the list once a
        // failed outbox photo has been erased.
        photo->setTag(static_cast<long>(i));
        photo->addGestureRecognizer(recognizer());
        area.addSubview(photo);
    }
}

double layoutMomentText(ZKTextView& textView, platform::ui::Button& unfoldButton, const ClassNewsModel& record,
                        double width, const char* unfoldTitle)
{
    textView.setAttributedData(record.attributedDataZK);
    textView.setIsFold(record.foldOrNot);
    textView.setIsDraw(true);
    // A lasting empty string lets the conditional below yield a reference in both cases, so long
    // content is not copied just to be passed on.
    static const std::string noContent;
    textView.setOldString(record.content ? *record.content : noContent, record.completionShuoshuo);
    // The unfolded height is asked for only when the text is unfolded, so a folded row does not
    // cause that measurement.
    const double height = static_cast<float>(record.foldOrNot ? record.contentFoldHeight : record.contentUnFoldHeight());
    // With neither content nor completion text the view shrinks to nothing at y 60, so whatever
    // follows moves up instead of starting at 70.
    if ((!record.content || record.content->empty()) && record.completionShuoshuo.empty())
        textView.setFrame({72, 60, 0, 0});
    else
        textView.setFrame({72, 70, width - 81, height});
    const double textBottom = cellBottom(textView);
    // Text within the limit needs no fold control, and its own bottom is returned. For a text
    // height of 40 that is 110; with the control, which starts at 120 and is 15 high, it is 135.
    if (record.islessLimit) {
        unfoldButton.setHidden(true);
        unfoldButton.setFrame({72, textBottom, 0, 0});
        return textBottom;
    }
    unfoldButton.setHidden(false);
    unfoldButton.setFrame({72, textBottom + 10, 32, 15});
    unfoldButton.setTitle(std::string(record.foldOrNot ? unfoldTitle : kTextFold));
    return cellBottom(unfoldButton);
}

void placePraiseButton(platform::ui::Button& button, double width)
{
    if (!MomentScreen::isPhone())
        return;
    const double longer = MomentScreen::longerSide();
    // The longer side is used so that rotation does not change the case. At 568 the button is 28
    // wide instead of 22, and for a width of 320 it starts at 205.
    if (longer == 568)
        button.setFrame({width - 115, 0, 28, 22});
    else if (longer < 568)
        button.setFrame({width - 110, 0, 22, 22});
    else
        button.setFrame({width - 114, 0, 22, 22});
}

}
