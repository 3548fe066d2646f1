/*
 * Fills contact-book values from loose parts by moving each argument into its field and leaving
 * the fields not named empty, and joins a tag's count text on demand.
 */
#include "contacts/contactbook/HomeContactModels.h"

#include "contacts/contactbook/Keys.h"

namespace vq {

HomeContact HomeContact::initWithheadImage(std::optional<std::string> headImage, std::optional<std::string> teachName,
    std::optional<std::string> content, std::optional<std::string> creatDate, std::optional<std::string> isPerson)
{
    // comments stays absent, so a cell given this record hides its comment list.
    HomeContact record;
    record.user_avatar = std::move(headImage);
    record.user_display_name = std::move(teachName);
    record.content = std::move(content);
    record.created_date = std::move(creatDate);
    record.is_record = std::move(isPerson);
    return record;
}

Tagmodel Tagmodel::initWithColor(std::string color, std::string tagText, std::string count)
{
    Tagmodel tag;
    tag.color = std::move(color);
    tag.tagText = std::move(tagText);
    tag.count = std::move(count);
    return tag;
}

std::string Tagmodel::tagCountText() const
{
    // A missing part adds nothing, so a tag without text or count still yields the suffix.
    return tagText.value_or("") + count.value_or("") + kTagCountTextSuffix;
}

}
