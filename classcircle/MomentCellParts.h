#pragma once

#include "classcircle/ClassNewsModel.h"
#include "classcircle/YMTapGestureRecongnizer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "kit/ZKTextView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// What the feed's row and the detail screen's moment row lay out alike.

platform::Color cellLightGray();
// A colour from its hex text ("f0a088", "#AAAAAA"); black when unreadable.
platform::Color cellColor(const char* hex);
// A button of text in the system font of that size.
std::shared_ptr<platform::ui::Button> cellTextButton(double fontSize);
double cellBottom(const platform::ui::View& view);

// A category tag's titles (school creator, class creator) and colour; notices take receipts.
struct CategoryLook {
    const char* schoolTitle;
    const char* classTitle;
    const char* color;
    bool receipt;
};
std::optional<CategoryLook> categoryLook(long long label);

// A photo's tap recognizer carrying the configuration's pictures, its kind and its photo area.
std::shared_ptr<YMTapGestureRecongnizer> photoTapRecognizer(const std::shared_ptr<std::vector<MomentPicture>>& pictures,
    std::string type, const std::shared_ptr<platform::ui::View>& area,
    std::function<void(YMTapGestureRecongnizer&)> onTap);

// The tiles of a moment of two or more photos, added to its photo area in grid order; each
// tile's full-size picture goes to `pictures` (an outbox photo as its image). Every tile gets its
// own recognizer from `recognizer`.
void addPhotoTiles(const ClassNewsModel& record, platform::ui::View& area,
                   const std::shared_ptr<std::vector<MomentPicture>>& pictures,
                   const std::function<std::shared_ptr<YMTapGestureRecongnizer>()>& recognizer);

// An outbox photo (a path in the temporary image folder) in `view` and at the end of `pictures`:
// its kept decode at once, else the placeholder until the decode queue has it, decoded to fit the
// screen (the photo browser shows the same image). A photo that does not load leaves the view
// empty and the list without it.
void showUnsentPhoto(const std::shared_ptr<platform::ui::ImageView>& view, const std::string& relativePath,
                     const std::shared_ptr<std::vector<MomentPicture>>& pictures);

// The text view and its fold control below the header, the fold control titled `unfoldTitle`
// while the text is folded; gives the bottom of what was laid out.
double layoutMomentText(ZKTextView& textView, platform::ui::Button& unfoldButton, const ClassNewsModel& record,
                        double width, const char* unfoldTitle);

// The thumbs-up button's place in the bottom bar, by the phone's longer side; other devices keep
// what they have.
void placePraiseButton(platform::ui::Button& button, double width);

}
