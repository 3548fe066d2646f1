/*
 * Holds the class circle's pushed messages for the feed and answers with badge texts, the banner
 * and the notice bar. The caller splits the store's rows with readStored, then hands the groups
 * back through setInteractions and takeNewMoments; later answers come from those kept copies, not
 * from a new read. Interactions go in first, because the new-moment badge gives way to them. The
 * clearing methods remove a group from the store and bring the kept copies or the bar into line
 * with it.
 */
#include "classcircle/FeedPushState.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentAddresses.h"
#include "classcircle/MomentScreen.h"
#include "core/push/DBBusinessUtil.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/LeadingInteger.h"
#include "platform/json/JsonMapper.h"
#include "platform/ui/GestureRecognizer.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

#include <algorithm>
#include <cstdio>

namespace vq {

namespace {

constexpr const char* kServiceClassCircle = "1";
// readStored tells the groups apart by number, while clearing names them by these texts. The two
// must agree: "2" here has to stay case 2 there, or clearing would remove a group other than the
// one read.
constexpr const char* kOperateNewMoments = "1";
constexpr const char* kOperateNotices = "2";
constexpr const char* kOperateInteractions = "3";

platform::Color pushHex(const char* text)
{
    return colorWithHexString(text).value_or(platform::Color::white());
}

// The format must take exactly one long, as "%ld" does. The buffer holds 159 bytes and the
// terminator; snprintf cuts a longer text rather than writing past it.
std::string pushText(const char* format, long count)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, count);
    return buffer;
}

}

FeedPushState::Stored FeedPushState::readStored()
{
    Stored stored;
    for (const auto& row : DBBusinessUtil::getGeTuiInfoByServiceType(kServiceClassCircle, std::nullopt)) {
        // A row without an object as its result is skipped before the dereference below.
        if (!row.itemResult || !row.itemResult->is_object())
            continue;
        switch (leadingInteger(platform::json::memberText(*row.itemResult, "operate_type").value_or(""))) {
        case 1:
            stored.newMoments.push_back(*row.itemResult);
            break;
        case 2:
            stored.notices.push_back(*row.itemResult);
            break;
        case 3:
            stored.interactions.push_back(*row.itemResult);
            break;
        default:
            break;
        }
    }
    return stored;
}

// The raw messages serve the banner and the count, the mapped models serve the thumbs-up. Both
// lists are replaced together here, so they describe the same messages in the same order.
void FeedPushState::setInteractions(std::vector<platform::Json> messages)
{
    m_interactions = std::move(messages);
    m_interactionModels.clear();
    for (const auto& json : m_interactions)
        m_interactionModels.push_back(platform::json::mapObject<GeTuiResultModel>(json));
}

std::string FeedPushState::interactionBadge() const
{
    return pushText("%ld", static_cast<long>(m_interactions.size()));
}

std::string FeedPushState::takeNewMoments(const std::vector<platform::Json>& messages)
{
    m_newMoments.clear();
    for (const auto& json : messages)
        m_newMoments.push_back(platform::json::mapObject<GeTuiResultModel>(json));
    // Waiting interactions win the badge, but the new moments are already kept above, so
    // badgeAfterInteractionsRead can still show them later.
    if (hasInteractions())
        return interactionBadge();
    const auto newest = XGRKTBTool::sharedRKTBManager().getLastObjFromTable(kTableClassNews);
    // An empty cache gives the dot whatever was announced. Otherwise the last message decides:
    // cached "1005" against announced "1010" gives the dot, and equal positions hide the badge.
    // Without messages the announced text is empty, nothing sorts before it, and the badge hides.
    if (!newest)
        return std::string();
    // Positions are compared as text, as the server's own order goes.
    const std::string cached = newest->position.value_or("");
    const std::string announced = m_newMoments.empty() ? std::string() : m_newMoments.back().pos.value_or("");
    return cached < announced ? std::string() : std::string(kBadgeHidden);
}

// The cache is not consulted again: one kept new-moment message is enough for the dot until
// clearNewMoments drops it.
std::string FeedPushState::badgeAfterInteractionsRead() const
{
    return m_newMoments.empty() ? std::string(kBadgeHidden) : std::string();
}

std::shared_ptr<ClassNewsGeTuiVIew> FeedPushState::makeBanner(double width, std::weak_ptr<ClassNewsGeTuiVIewDelegate> delegate) const
{
    // This check also guards the call to back() below, which needs a non-empty list.
    if (!hasInteractions())
        return nullptr;
    auto banner = ClassNewsGeTuiVIew::initWithNibname("ClassNewsGeTuiView");
    banner->setMyDelegate(std::move(delegate));
    banner->setFrame({0, 0, width, ClassNewsGeTuiVIew::kBannerHeight});
    const auto& last = m_interactions.back();
    const auto name = platform::json::memberText(last, "operator_name");
    banner->stateView->placehodlerImage = imageWithName(name);
    banner->stateView->setImageUrl(fullPhotoAddress(platform::json::memberText(last, "operator_avatar").value_or("")));
    banner->stateView->label->setText(pushText(kTextNewMessagesFormat, static_cast<long>(m_interactions.size())));
    banner->stateView->label->setTextColor(platform::Color::white());
    return banner;
}

// Changes the entry in memory and writes nothing to the store. Two messages from sender "7" on one
// moment give one name: the first adds it, and the second finds it among the entry's thumbs-ups.
void FeedPushState::addInteractionThumbups(ClassNewsModel& entry) const
{
    for (const auto& message : m_interactionModels) {
        if (message.item_id != entry.moment_id)
            continue;
        // Each sender once: the same person's messages and later refreshes add nobody new.
        const bool named = std::any_of(entry.thumbups.begin(), entry.thumbups.end(),
            [&](const ThumbupsModel& given) { return given.user_id && given.user_id == message.operator_id; });
        if (named)
            continue;
        ThumbupsModel thumbup;
        thumbup.user_avatar = message.operator_avatar;
        thumbup.user_display_name = message.operator_name;
        thumbup.user_id = message.operator_id;
        entry.thumbups.push_back(thumbup);
    }
}

// Meant to run once per screen: a second call would add another bar to the parent and leave the
// first one out of reach of the methods here.
void FeedPushState::buildNoticeBar(platform::ui::View& parent, std::function<void()> onTap)
{
    m_noticeBar = platform::ui::Label::make(platform::Rect{0, 64, MomentScreen::width(), kNoticeBarHeight});
    m_noticeBar->setBackgroundColor(pushHex("fff1dc"));
    m_noticeBar->setTextColor(pushHex("c98645"));
    m_noticeBar->setFont(platform::Font::systemFont(16));
    m_noticeBar->setTextAlignment(platform::TextAlignment::Center);
    m_noticeBar->setUserInteractionEnabled(true);
    m_noticeBar->addGestureRecognizer(platform::ui::TapGestureRecognizer::make(
        [onTap = std::move(onTap)](platform::ui::GestureRecognizer&) { onTap(); }));
    m_noticeBar->setHidden(true);
    parent.addSubview(m_noticeBar);
}

// The count comes from the caller because notices are not kept in this class. Before
// buildNoticeBar has run the call does nothing.
void FeedPushState::showNoticeBar(std::size_t count)
{
    if (!m_noticeBar)
        return;
    m_noticeBar->setHidden(false);
    m_noticeBar->setText(pushText(kTextNewNoticesFormat, static_cast<long>(count)));
}

void FeedPushState::clearNotices()
{
    DBBusinessUtil::clearGeTuiInfoByServiceType(kServiceClassCircle, std::string(kOperateNotices));
    if (m_noticeBar)
        m_noticeBar->setHidden(true);
}

void FeedPushState::clearInteractions()
{
    DBBusinessUtil::clearGeTuiInfoByServiceType(kServiceClassCircle, std::string(kOperateInteractions));
    // Emptying through setInteractions drops the mapped models too, so makeBanner then returns
    // null and addInteractionThumbups adds nobody. Names already added to an entry stay there.
    setInteractions({});
}

void FeedPushState::clearNewMoments()
{
    // With no new moments taken in since the last clearing, the store is left untouched.
    if (m_newMoments.empty())
        return;
    m_newMoments.clear();
    DBBusinessUtil::clearGeTuiInfoByServiceType(kServiceClassCircle, std::string(kOperateNewMoments));
}

}
