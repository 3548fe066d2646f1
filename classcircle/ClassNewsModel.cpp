/*
 * Computes what a moment's row needs for its layout: text with emotion codes replaced, folded and
 * whole heights, photo room and the names of the thumbs-up givers.
 * calculateShuoshuoHeightWithWidth has to run first, because the other text methods read the
 * completionShuoshuo it leaves. The whole height is measured when first asked for, or filled in
 * ahead by layOutUnfoldedAhead, and then kept.
 */
#include "classcircle/ClassNewsModel.h"

#include "classcircle/MomentScreen.h"
#include "classcircle/TempClassNewsImages.h"
#include "kit/ZKTextView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vq {

namespace {

// Matches codes such as [em:12:], with at least one digit between the colons.
constexpr const char* kEmotionPattern = "\\[em:(\\d+):\\]";

std::shared_ptr<ZKTextView> measuringView(const std::string& text, const std::string& shown, bool unfold)
{
    auto measure = ZKTextView::make({80, 10, MomentScreen::width() - 81, 0});
    measure->setIsDraw(false);
    measure->setOldString(text, shown);
    measure->setIsFold(!unfold);
    return measure;
}

}

float ClassNewsModel::calculateShuoshuoHeightWithWidth(float /*width*/, bool unfold)
{
    const std::string text = content.value_or("");
    const auto codes = ILRegularExpressionManager::itemIndexesWithPattern(kEmotionPattern, text);
    completionShuoshuo = codes ? replaceCharactersAtIndexes(text, *codes, " ") : text;
    attributedDataZK = ILRegularExpressionManager::matchMobileLink(completionShuoshuo);
    // The kept height belongs to the previous text, so it is dropped before anything is measured
    // anew.
    m_contentUnFoldHeight.reset();

    const auto measure = measuringView(text, completionShuoshuo, unfold);
    // An empty text counts as within the limit, so it gets no room for a fold control.
    islessLimit = completionShuoshuo.empty() || !measure->isLongerThanFold();
    const float height = completionShuoshuo.empty() ? 0.0f : measure->getTextHeight();
    if (unfold)
        m_contentUnFoldHeight = height;
    return height;
}

double ClassNewsModel::contentUnFoldHeight() const
{
    if (!m_contentUnFoldHeight)
        m_contentUnFoldHeight = completionShuoshuo.empty() ? 0.0f
            : measuringView(content.value_or(""), completionShuoshuo, true)->getTextHeight();
    return *m_contentUnFoldHeight;
}

// Calls more with true the first time and with false for later parts. If the height is known or
// the text is empty, that single call happens before this method returns. If the record is freed
// meanwhile, the calls stop.
void ClassNewsModel::layOutUnfoldedAhead(const std::shared_ptr<ClassNewsModel>& record, std::function<void(bool first)> more)
{
    if (record->m_contentUnFoldHeight || record->completionShuoshuo.empty()) {
        more(true);
        return;
    }
    std::weak_ptr<ClassNewsModel> weak = record;
    static const std::string noContent;
    ZKTextView::layOutWholeAhead(record->content ? *record->content : noContent, record->completionShuoshuo, MomentScreen::width() - 81,
        [weak, more = std::move(more), first = true](float height, bool) mutable {
            auto held = weak.lock();
            if (!held)
                return;
            // The height of the lines there so far: measuring again would give no more.
            held->m_contentUnFoldHeight = height;
            more(std::exchange(first, false));
        });
}

float ClassNewsModel::calculateShowImageHeightNow()
{
    const std::size_t count = photoCount();
    if (count == 0) {
        showImageHeight = 0;
    } else if (count >= 2) {
        showImageHeight = static_cast<float>(gridHeight(count));
    } else if (isUnsent() && !unsentImages.empty()) {
        // From the file's header: the row's height never waits for the photo's decode.
        const auto size = tempClassNewsImageSize(unsentImages.front().imagePath.value_or(""));
        showImageHeight = size ? static_cast<float>(singlePhotoSize(*size).height) : 0.0f;
    } else {
        // The size of a lone sent photo is not known here, so the full side is reserved for it.
        showImageHeight = static_cast<float>(kSinglePhotoSide);
    }
    return showImageHeight;
}

// Keeps one entry per user id: a later one replaces the earlier in its place, so A, B, A gives the
// newer A, then B. Entries without an id count as the same giver.
std::vector<ThumbupsModel> ClassNewsModel::distinctThumbups() const
{
    std::vector<ThumbupsModel> givers;
    for (const auto& thumbup : thumbups) {
        auto same = std::find_if(givers.begin(), givers.end(), [&](const ThumbupsModel& g) { return g.user_id == thumbup.user_id; });
        if (same == givers.end())
            givers.push_back(thumbup);
        else
            *same = thumbup;
    }
    return givers;
}

std::string ClassNewsModel::thumbupNames() const
{
    std::string names;
    bool first = true;
    for (const auto& giver : distinctThumbups()) {
        if (!first)
            names += ",";
        names += giver.user_display_name.value_or("");
        first = false;
    }
    return names;
}

// Fits the longer edge to the side and keeps the proportions: a photo twice as wide as high
// becomes a full side wide and half a side high. One smaller both ways is not enlarged.
platform::Size ClassNewsModel::singlePhotoSize(platform::Size image)
{
    const double w = image.width;
    const double h = image.height;
    if (w < kSinglePhotoSide && h < kSinglePhotoSide)
        return {w, h};
    if (w > h)
        return {kSinglePhotoSide, kSinglePhotoSide * h / w};
    if (w < h)
        return {kSinglePhotoSide * w / h, kSinglePhotoSide};
    return {kSinglePhotoSide, kSinglePhotoSide};
}

double ClassNewsModel::gridSide()
{
    if (MomentScreen::isPhone() && MomentScreen::longerSide() <= 568)
        return 74;
    // A width of 414 gives (414 - 153) / 3 = 87.
    return (MomentScreen::width() - 81 - 12 - 60) / 3;
}

double ClassNewsModel::gridHeight(std::size_t count)
{
    if (count == 0)
        return 0;
    // Rounds up to whole rows of three: four photos make two rows, which at a side of 74 take 2 *
    // 74 + 6 = 154.
    const auto rows = static_cast<double>((count + 2) / 3);
    return rows * gridSide() + (rows - 1) * 6;
}

}
