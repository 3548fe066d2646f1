/*
 * Draws one teacher record as a table row and works out the height of such a row without needing a
 * cell. A cell is built once with its subviews, filled with a record as often as it is reused, and
 * then placed by layoutSubviews from the copy of the record it keeps. The height calculation and
 * the layout use the same measuring helpers and matching margins, so a change to one has to be
 * made in the other, or the comment list no longer fits its row.
 */
#include "contacts/contactbook/HomeContactTagTableViewCell.h"

#include "contacts/contactbook/Keys.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/TableView.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"
#include "kit/TextMeasuring.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kRecordInset = 15;
constexpr double kRecordIconSide = 40;
constexpr double kRecordTimeLength = 5;
constexpr double kRecordListInset = 7.5;
constexpr double kCommentDeleteAnimation = 0.5;

platform::Font recordTextFont() { return platform::Font::systemFont(17); }
platform::Font recordTimeFont() { return platform::Font::systemFont(15); }

// One line's height is found by measuring a sample string across the whole screen width.
double recordLineHeight(const platform::Font& font)
{
    return findHeightForText(std::string(kMeasureSample), platform::Screen::main().size().width, font);
}

// The text starts at 15 + 40 + 15 = 70, so taking off 100 leaves 30 points on its right. On a
// screen 375 wide the text is 275 wide and ends at 345.
double recordTextWidth()
{
    return platform::Screen::main().size().width - 100;
}

// The teacher's record is read whole: it wraps, and the row grows with it.
double recordTextHeight(const std::optional<std::string>& content)
{
    // The larger of the two is taken so that an empty or absent text still keeps one line and the
    // time below it does not move up.
    return std::max(recordLineHeight(recordTextFont()), findHeightForText(content.value_or(""), recordTextWidth(), recordTextFont()));
}

}

HomeContactTagTableViewCell::HomeContactTagTableViewCell(std::string reuseIdentifier)
    : TableViewCell(Style::Default, std::move(reuseIdentifier))
{
}

// The constructor alone leaves the subview pointers null, and the layout and the setter use them
// unchecked, so cells are to be made here. The shared_ptr matters too, because setHomeContact
// calls shared_from_this. The name becomes the reuse identifier.
std::shared_ptr<HomeContactTagTableViewCell> HomeContactTagTableViewCell::initWithNibname(const std::string& name)
{
    auto cell = std::make_shared<HomeContactTagTableViewCell>(name);
    cell->initView();
    return cell;
}

void HomeContactTagTableViewCell::initView()
{
    setBackgroundColor(platform::Color::white());
    m_tagImage = platform::ui::ImageView::make();
    m_improveLab = platform::ui::Label::make(std::string(), recordTextFont());
    // Zero sets no limit on lines, so the label can show all the text that recordTextHeight has
    // measured.
    m_improveLab->setNumberOfLines(0);
    m_improveLab->setTextColor(colorWithHexString("#333333").value_or(platform::Color::black()));
    // The content view has no width of its own yet: the row takes the screen's.
    m_textWidth = recordTextWidth();
    m_dateLab = platform::ui::Label::make(std::string(), recordTimeFont());
    m_dateLab->setTextColor(platform::Color::gray(0.6));
    m_commentButton = platform::ui::Button::make();
    m_commentButton->setHidden(true);
    m_commentButton->setBorderWidth(0.5);
    m_commentButton->setBorderColor(colorWithHexString("dcdcdc").value_or(platform::Color::gray(0.86)));
    m_commentButton->setCornerRadius(10);
    m_commentButton->setTitle(std::string(kCommentButtonTitle));
    m_commentButton->titleLabel()->setFont(platform::Font::systemFont(12));
    m_commentButton->titleLabel()->setNumberOfLines(0);
    m_commentButton->setTitleColor(colorWithHexString("7e7e7e").value_or(platform::Color::gray(0.5)));
    m_commentButton->setTitleColor(platform::Color::gray(0.5), platform::ui::Control::Highlighted);
    m_splitLine = platform::ui::View::make();
    m_splitLine->setBackgroundColor(colorWithHexString("f2f2f2").value_or(platform::Color::white()));
    m_richTextView = ZQCommentRichTextView::init();
    for (const std::shared_ptr<platform::ui::View>& part :
         {std::shared_ptr<platform::ui::View>(m_tagImage), std::shared_ptr<platform::ui::View>(m_improveLab),
             std::shared_ptr<platform::ui::View>(m_dateLab), std::shared_ptr<platform::ui::View>(m_commentButton),
             m_splitLine, std::shared_ptr<platform::ui::View>(m_richTextView)})
        contentView()->addSubview(part);
}

std::optional<std::string> HomeContactTagTableViewCell::behaviourImageName(const std::optional<std::string>& behaviourType)
{
    static const char* const images[] = {"jiayuanlianxi_btn_ability_selected", "jiayuanlianxi_btn_custom_selected",
        "jiayuanlianxi_btn_nature_selected", "jiayuanlianxi_btn_health_selected", "jiayuanlianxi_btn_improve_selected"};
    const auto value = platform::Value(behaviourType.value_or("")).asInt();
    // The range is checked before the array is read: "3" picks images[2], while "0" or "6" gives
    // no name at all.
    if (value < 1 || value > 5)
        return std::nullopt;
    return std::string(images[value - 1]);
}

// A time of "08:30:15" is cut to "08:30" before the suffix is added; an absent time leaves the
// suffix alone.
std::string HomeContactTagTableViewCell::publishedText(const std::optional<std::string>& createdTime)
{
    // Cut by characters, within the text: a short or missing time is shown as it is.
    const std::string time = platform::utf16::substring(createdTime.value_or(""), {0, std::size_t(kRecordTimeLength)});
    return time + kRecordTimeSuffix;
}

void HomeContactTagTableViewCell::setHomeContact(const HomeContact& record)
{
    // The copy is needed after this call returns, since layoutSubviews measures the content again.
    m_homeContact = record;
    const auto image = behaviourImageName(record.behaviour_type);
    // Null is set on purpose for an unknown type, or a reused cell would keep the icon of its
    // previous record.
    m_tagImage->setImage(image ? imageWithName(image) : nullptr);
    m_dateLab->setText(publishedText(record.created_time));
    m_improveLab->setText(record.content.value_or(""));
    if (auto delegate = std::dynamic_pointer_cast<ZQCommentRichTextViewDelegate>(shared_from_this()))
        m_richTextView->setRichTextViewDelegate(delegate);
    m_richTextView->setDataSource(record);
    m_richTextView->setHidden(!record.comments);
    // The new text may wrap to a different number of lines, which moves the time and the comment
    // list.
    setNeedsLayout();
}

double HomeContactTagTableViewCell::calculateCellHeight(const HomeContact& record)
{
    // Of the 30 points, layoutSubviews uses 16.5 above the text and 7.5 between text and time. The
    // remaining 6 go to the comment list's frame on top of its own height.
    return ZQCommentRichTextView::calculateRichTextHeight(record) + recordTextHeight(record.content) + 30 + recordLineHeight(recordTimeFont());
}

void HomeContactTagTableViewCell::delCommentFinished()
{
    // The cell holds no pointer to its table, so it climbs through its superviews until one is a
    // table. Outside a table the loop runs out and nothing happens.
    for (auto view = superview(); view; view = view->superview()) {
        if (auto table = std::dynamic_pointer_cast<platform::ui::TableView>(view)) {
            platform::ui::View::animate(kCommentDeleteAnimation, [table] { table->reloadData(); });
            return;
        }
    }
}

void HomeContactTagTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    separatorView()->setHidden(true);
    const auto size = bounds().size;
    m_tagImage->setFrame({kRecordInset, kRecordInset, kRecordIconSide, kRecordIconSide});
    const double textX = kRecordInset * 2 + kRecordIconSide;
    const double textTop = kRecordInset * 1.1;
    // Before a record is set this measures an empty text, which gives one line.
    const double textHeight = recordTextHeight(m_homeContact ? m_homeContact->content : std::nullopt);
    // The width must be the one recordTextHeight measured with. A width taken from the cell's
    // bounds could wrap the text differently and cut it off.
    m_improveLab->setFrame({textX, textTop, m_textWidth, textHeight});
    const double dateTop = textTop + textHeight + kRecordInset / 2;
    const double dateHeight = recordLineHeight(recordTimeFont());
    m_dateLab->setFrame({textX, dateTop, std::max(0.0, size.width - textX - kRecordInset), dateHeight});
    m_commentButton->setFrame({size.width - kRecordInset - 37.5, 18, 37.5, 22.5});
    m_splitLine->setFrame({0, size.height - 1, size.width, 1});
    const double listTop = dateTop + dateHeight;
    // Both sizes stop at zero, because a cell not yet given its size would otherwise produce a
    // negative frame.
    m_richTextView->setFrame({kRecordListInset, listTop, std::max(0.0, size.width - 2 * kRecordListInset),
        std::max(0.0, size.height - listTop)});
}

}
