/*
 * Shows one mailbox post: avatar, name, class, time and wrapped text. `cellWithTableView` returns
 * a recycled cell or builds one and runs `awakeFromNib`, which creates the subviews that
 * `setModel` and `layoutSubviews` rely on. `setModel` keeps a copy of the post, and the layout
 * later takes the text's height from that copy, so the height must be measured before the post is
 * handed over.
 */
#include "contacts/mailbox/PostListTableViewCell.h"

#include "contacts/contactbook/ImageAddress.h"
#include "contacts/mailbox/Keys.h"
#include "kit/ColorHex.h"
#include "kit/DateExtension.h"
#include "kit/ImageNamed.h"
#include "kit/QXWebCache.h"

namespace vq {

namespace {

constexpr double kPostAvatarSide = 40;
constexpr double kPostInset = 15;
// The 15-point inset, the 40-point avatar and a 10-point gap: 15 + 40 + 10 = 65.
constexpr double kPostTextX = 65;
constexpr double kPostContentY = 60;
constexpr double kPostTimeWidth = 130;

}

PostListTableViewCell::PostListTableViewCell(std::string reuseIdentifier)
    : TableViewCell(Style::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<PostListTableViewCell> PostListTableViewCell::cellWithTableView(platform::ui::TableView& table)
{
    // The cast gives null when there is nothing to reuse and also when the recycled cell is of
    // another class; both cases build a new cell.
    auto cell = std::dynamic_pointer_cast<PostListTableViewCell>(table.dequeueReusableCell(kCellPostList));
    if (!cell) {
        cell = std::make_shared<PostListTableViewCell>(kCellPostList);
        // Called by hand, as the cell is built in code, and only for a new cell: a second run
        // would add another set of labels on top of the first.
        cell->awakeFromNib();
    }
    cell->m_content->setLineBreakMode(platform::LineBreakMode::WordWrap);
    return cell;
}

void PostListTableViewCell::awakeFromNib()
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(platform::Color::white());
    const auto grey = colorWithHexString("#999999").value_or(platform::Color::gray(0.6));
    m_avatar = CustomImageView::make();
    m_username = platform::ui::Label::make(std::string(), platform::Font::systemFont(15));
    m_username->setTextColor(colorWithHexString("#333333").value_or(platform::Color::black()));
    m_className = platform::ui::Label::make(std::string(), platform::Font::systemFont(12));
    m_className->setTextColor(grey);
    m_content = platform::ui::Label::make(std::string(), platform::Font::systemFont(kContentFontSize));
    // Zero means no limit on lines, so the text can fill the whole measured height.
    m_content->setNumberOfLines(0);
    m_content->setTextColor(colorWithHexString("#333333").value_or(platform::Color::black()));
    m_time = platform::ui::Label::make(std::string(), platform::Font::systemFont(12));
    m_time->setTextColor(grey);
    m_time->setTextAlignment(platform::TextAlignment::Right);
    for (const std::shared_ptr<platform::ui::View>& part :
         {std::shared_ptr<platform::ui::View>(m_avatar), std::shared_ptr<platform::ui::View>(m_username),
             std::shared_ptr<platform::ui::View>(m_className), std::shared_ptr<platform::ui::View>(m_content),
             std::shared_ptr<platform::ui::View>(m_time)})
        contentView()->addSubview(part);
}

void PostListTableViewCell::setModel(const PostBoxItemModel& model)
{
    m_model = model;
    // An unset flag compares unequal, so such a post counts as signed. Both branches set avatar
    // and name, and missing texts become empty ones, because a recycled cell still carries the
    // previous post's.
    if (model.is_anonymous == kAnonymousFlag) {
        m_avatar->setImage(imageWithName(std::string(kImageAnonymousAvatar)));
        m_username->setText(kAnonymousName);
    } else {
        setImageURLStr(m_avatar, imageServerAddress(model.creator_avatar), imageWithName(model.creator_display_name));
        m_username->setText(model.creator_display_name.value_or(""));
    }
    m_className->setText(model.class_name.value_or(""));
    m_content->setText(model.content.value_or(""));
    m_time->setText(getUTCFormateDateJustTime(model.created_at.value_or("")));
    // A recycled cell may keep its size while the new post has another text height, so the layout
    // is asked for explicitly.
    setNeedsLayout();
}

void PostListTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const auto size = contentView()->bounds().size;
    m_avatar->setFrame({kPostInset, kPostInset, kPostAvatarSide, kPostAvatarSide});
    // What the time column leaves over: at a width of 320 this is 320 - 65 - 15 - 130 = 110, so
    // the name ends at 175, just where the time begins. The floor of 0 keeps a narrow or not yet
    // sized cell from getting a negative width.
    const double nameWidth = std::max(0.0, size.width - kPostTextX - kPostInset - kPostTimeWidth);
    m_username->setFrame({kPostTextX, kPostInset, nameWidth, 20});
    m_time->setFrame({size.width - kPostInset - kPostTimeWidth, kPostInset, kPostTimeWidth, 18});
    m_className->setFrame({kPostTextX, kPostInset + 22, std::max(0.0, size.width - kPostTextX - kPostInset), 16});
    // Nothing is measured here: with no post set, or with `height` left at its default of 0, the
    // text takes no space.
    const double contentHeight = m_model ? m_model->height : 0;
    m_content->setFrame({kPostTextX, kPostContentY, std::max(0.0, size.width - kContentMargin), contentHeight});
}

}
