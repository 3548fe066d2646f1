/*
 * Works out a feed row's height by adding fixed allowances to the heights of its text, photo and
 * names, chosen by which of the three the record shows.
 */
#include "classcircle/FeedRowHeight.h"

#include "platform/graphics/Font.h"
#include "kit/StringExtension.h"

#include <limits>

namespace vq {

double feedNamesHeight(const ClassNewsModel& record, double screenWidth)
{
    if (record.thumbups.empty())
        return 0;
    return textSizeWithFont(record.thumbupNames(), platform::Font::systemFont(15),
        {screenWidth - 81, std::numeric_limits<double>::max()}).height;
}

double feedRowHeight(const ClassNewsModel& record, double screenWidth)
{
    const double N = feedNamesHeight(record, screenWidth);
    const double I = record.showImageHeight;
    const double T = record.foldOrNot ? record.contentFoldHeight : record.contentUnFoldHeight();
    const double K = record.islessLimit ? 68 : 93;
    const bool R = record.relation_obj && !record.relation_obj->is_null();
    // An absent text counts as text.
    const bool text = !record.content || !record.content->empty();
    const bool photo = I > 0;
    const bool names = N > 0;
    if (text) {
        if (!photo && names)
            return N + K + T + 75;
        if (photo && !names)
            return K + T + I + (R ? 95 : 70);
        if (!photo && !names)
            return K + T + 50;
        // With names 20, photo 100, text 40, no relation and islessLimit false this gives 20 + 100
        // + 40 + 163 + 25 = 348. The 25 is the 93 - 68 that K brings to the other text cases.
        return N + I + T + (R ? 193 : 163) + (record.islessLimit ? 0 : 25);
    }
    if (photo && names)
        return N + I + (R ? 188 : 153);
    if (photo)
        return I + (R ? 163 : 128);
    if (names)
        return N + 143;
    return 115;
}

}
