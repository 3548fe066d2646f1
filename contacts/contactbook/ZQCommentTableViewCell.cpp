/*
 * Draws one comment with its avatar, text, author, date and sending state, and works out the row
 * height it needs. The list asks calculateCommentHeight for heights before any cell is filled;
 * setContactCommentModel then fills a new or reused cell and requests layout. Both sides use the
 * same fonts and matching gaps, so a change to the spacing in layoutSubviews has to be carried
 * into calculateCommentHeight. The sending state drives a rotation that restarts itself until
 * applySendState clears m_spinning.
 */
#include "contacts/contactbook/ZQCommentTableViewCell.h"

#include "contacts/contactbook/ImageAddress.h"
#include "contacts/contactbook/Keys.h"
#include "core/session/UserInfoCenter.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "kit/ColorHex.h"
#include "kit/DateExtension.h"
#include "kit/ImageNamed.h"
#include "kit/QXWebCache.h"
#include "kit/TextMeasuring.h"

#include <numbers>
#include <unordered_map>

namespace vq {

namespace {

constexpr double kCommentAvatarSide = 40;
constexpr double kCommentAvatarTop = 10;
constexpr double kCommentAvatarLeft = 12.5;
constexpr double kCommentTextGap = 20;
constexpr double kCommentContentRight = 45;
constexpr double kCommentBottom = 10;
constexpr double kCommentStateSide = 20;
constexpr double kCommentStateTop = 20;
constexpr double kCommentStateRight = 15;
// The duration of one quarter turn; four of them in a row make a full circle.
constexpr double kCommentQuarterTurn = 0.5;
constexpr const char* kSendingState = "1";
constexpr const char* kFailedState = "2";

platform::Font commentContentFont() { return platform::Font::systemFont(15); }
platform::Font commentSmallFont() { return platform::Font::systemFont(12); }

}

ZQCommentTableViewCell::ZQCommentTableViewCell(std::string reuseIdentifier)
    : TableViewCell(Style::Default, std::move(reuseIdentifier))
{
}

ZQCommentTableViewCell::~ZQCommentTableViewCell() = default;

std::shared_ptr<ZQCommentTableViewCell> ZQCommentTableViewCell::initWithNibname(const std::string&)
{
    // The name passed in is ignored. The reuse identifier is always kCellComment, the one the list
    // dequeues with.
    auto cell = std::make_shared<ZQCommentTableViewCell>(kCellComment);
    cell->initView();
    return cell;
}

void ZQCommentTableViewCell::initView()
{
    // Touches stay off until setContactCommentModel finds that the comment belongs to the current
    // user.
    setUserInteractionEnabled(false);
    const auto background = colorWithHexString("f2f2f2").value_or(platform::Color::white());
    setBackgroundColor(background);
    contentView()->setBackgroundColor(background);
    const auto grey = platform::Color::gray(0.5);
    m_avatarImage = CustomImageView::make();
    m_contentLabel = platform::ui::Label::make(std::string(), commentContentFont());
    m_contentLabel->setNumberOfLines(0);
    m_nameLabel = platform::ui::Label::make(std::string(), commentSmallFont());
    m_nameLabel->setTextColor(grey);
    m_dateLabel = platform::ui::Label::make(std::string(), commentSmallFont());
    m_dateLabel->setTextColor(grey);
    m_sendingStatus = platform::ui::ImageView::make(imageWithName(std::string(kImageSending)));
    m_resendBtn = platform::ui::ImageView::make(imageWithName(std::string(kImageResend)));
    m_sendingStatus->setHidden(true);
    m_resendBtn->setHidden(true);
    m_splitLine = platform::ui::View::make();
    m_splitLine->setBackgroundColor(platform::Color::white());
    for (const std::shared_ptr<platform::ui::View>& part :
         {std::shared_ptr<platform::ui::View>(m_avatarImage), std::shared_ptr<platform::ui::View>(m_contentLabel),
             std::shared_ptr<platform::ui::View>(m_nameLabel), std::shared_ptr<platform::ui::View>(m_dateLabel),
             std::shared_ptr<platform::ui::View>(m_sendingStatus), std::shared_ptr<platform::ui::View>(m_resendBtn),
             m_splitLine})
        contentView()->addSubview(part);
}

void ZQCommentTableViewCell::setContactCommentModel(const HomeContactTagCommentModel& comment)
{
    m_commentModel = comment;
    const auto teacherId = UserInfoCenter::sharedUserInfoCenter().user_id();
    // Only the user's own comments take touches and so can open the delete sheet. The test for an
    // absent id matters because two empty optionals compare equal: without it, a comment with no
    // creator would count as the user's own when no user id is set.
    setUserInteractionEnabled(teacherId && !teacherId->empty() && comment.creator_id == teacherId);
    setImageURLStr(m_avatarImage, imageServerAddress(comment.creator_avatar), imageWithName(comment.creator_display_name));
    m_contentLabel->setText(comment.content.value_or(""));
    m_nameLabel->setText(comment.creator_display_name.value_or(""));
    m_dateLabel->setText(getUTCFormateDate(comment.created_at.value_or("")));
    // The measured width is kept for layoutSubviews, which also places the date by it. The 5 extra
    // points give the name some slack.
    m_nameWidth = calculateTextWidth(comment.creator_display_name.value_or(""), commentSmallFont()).width + 5;
    applySendState();
    setNeedsLayout();
}

void ZQCommentTableViewCell::reSendRefresh()
{
    applySendState();
}

void ZQCommentTableViewCell::applySendState()
{
    // Reused cells pass through here with each new comment, so every branch sets both icons
    // explicitly. A missing status counts as neither sending nor failed and hides both.
    const std::string state = m_commentModel ? m_commentModel->send_status.value_or("") : std::string();
    const bool sending = state == kSendingState;
    m_sendingStatus->setHidden(!sending);
    m_resendBtn->setHidden(state != kFailedState);
    m_resendBtn->setUserInteractionEnabled(state == kFailedState);
    // The flag lets a refresh during sending pass without starting a second chain of rotations on
    // the same icon.
    if (sending && !m_spinning) {
        m_spinning = true;
        rotateImageView();
    } else if (!sending) {
        // A row that no longer shows a sending comment stops turning.
        m_spinning = false;
        m_sendingStatus->setTransform(platform::AffineTransform::identity());
    }
}

void ZQCommentTableViewCell::rotateImageView()
{
    // Each finished quarter turn calls this method again, so clearing m_spinning is what ends the
    // chain. The weak reference ends it too once the cell is gone.
    if (!m_spinning)
        return;
    std::weak_ptr<platform::ui::View> weak = weak_from_this();
    auto spinner = m_sendingStatus;
    platform::ui::View::animate(kCommentQuarterTurn, [spinner] {
        // The turn is added to the current transform, giving 90, 180, 270 degrees and so on;
        // setting a fixed angle would stop the icon after the first step.
        spinner->setTransform(spinner->transform().rotatedBy(std::numbers::pi / 2));
    }, platform::weakAction(weak, &ZQCommentTableViewCell::rotateImageView));
}

double ZQCommentTableViewCell::calculateCommentHeight(const HomeContactTagCommentModel& comment)
{
    // A record's list is measured by the record row and by the list itself, on every reload:
    // each text is laid out once.
    static std::unordered_map<std::string, double> measured;
    constexpr std::size_t kMostRemembered = 16384;
    const double width = platform::Screen::main().size().width;
    const auto keyPart = [](const std::optional<std::string>& text) {
        // The length prefix keeps different pairs of texts from sharing a key, even when they
        // contain "|". An absent text gives "-", while the text "-" gives "1:-".
        return text ? std::to_string(text->size()) + ":" + *text : std::string("-");
    };
    // The width is part of the key because a rotated screen wraps the same text differently.
    const std::string key = std::to_string(width) + "|" + keyPart(comment.content) + "|" + keyPart(comment.creator_display_name);
    if (const auto found = measured.find(key); found != measured.end())
        return found->second;
    // On a 375-point screen the text is measured at 225 points, narrower than the 257.5 that
    // layoutSubviews gives it in a row of that width, so the estimate leans towards too tall.
    const double content = findHeightForText(comment.content, width - 150, commentContentFont());
    const double height
        = std::max(kMinimumHeight, content) + findHeightForText(comment.creator_display_name, width, commentSmallFont()) + 26;
    // A full map is emptied as a whole, which bounds its memory; heights still needed are simply
    // measured again.
    if (measured.size() >= kMostRemembered)
        measured.clear();
    measured.emplace(key, height);
    return height;
}

void ZQCommentTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    separatorView()->setHidden(true);
    const auto size = bounds().size;
    m_avatarImage->setFrame({kCommentAvatarLeft, kCommentAvatarTop, kCommentAvatarSide, kCommentAvatarSide});
    const double textX = kCommentAvatarLeft + kCommentAvatarSide + kCommentTextGap;
    const double contentWidth = std::max(0.0, size.width - textX - kCommentContentRight);
    const double nameHeight = findHeightForText(m_nameLabel->text(), size.width, commentSmallFont());
    // The name line is placed from the bottom up, and the text gets what remains above it. In a
    // 100-point row with a 15-point name, nameY is 75 and the text can take at most 65 points.
    const double nameY = size.height - kCommentBottom - nameHeight;
    const double contentHeight = std::min(findHeightForText(m_contentLabel->text(), contentWidth, commentContentFont()),
        std::max(0.0, nameY - 5 - 5));
    m_contentLabel->setFrame({textX, 5, contentWidth, contentHeight});
    m_nameLabel->setFrame({textX, nameY, m_nameWidth, nameHeight});
    const double dateX = textX + m_nameWidth + 10;
    // The date fills the rest of the line up to 10 points from the right edge and shrinks to zero
    // width after a very long name.
    m_dateLabel->setFrame({dateX, nameY, std::max(0.0, size.width - 10 - dateX), nameHeight});
    const platform::Rect state{size.width - kCommentStateRight - kCommentStateSide, kCommentStateTop, kCommentStateSide,
        kCommentStateSide};
    // The icon may be rotated at this moment, and a frame isn't reliable under a transform, so its
    // size and center are set separately. In a 375-point row the center is at 350, 30.
    m_sendingStatus->setBounds({0, 0, kCommentStateSide, kCommentStateSide});
    m_sendingStatus->setCenter({state.x() + kCommentStateSide / 2, state.y() + kCommentStateSide / 2});
    m_resendBtn->setFrame(state);
    m_splitLine->setFrame({0, size.height - 1, size.width, 1});
}

}
