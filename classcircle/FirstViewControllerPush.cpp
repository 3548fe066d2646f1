/*
 * Brings pushed messages into the feed screen. m_push keeps the interactions, new moments and
 * notices, and the methods here turn them into a banner header, a tab badge or a notice bar.
 * Stored messages are replayed through the same methods, and opening the interactions or notices
 * clears them again.
 */
#include "classcircle/FirstViewController.h"

#include "classcircle/ClassNewsDetailListTableViewController.h"
#include "classcircle/Keys.h"
#include "classcircle/MomentScreen.h"
#include "platform/ui/NavigationController.h"

namespace vq {

void FirstViewController::refreshClassNewsTableview()
{
    const auto stored = FeedPushState::readStored();
    if (!stored.interactions.empty())
        geTuiMsg(stored.interactions);
    // Runs after geTuiMsg, and both set the tab badge, so when both kinds are stored the badge
    // from the new moments is the one that stays.
    if (!stored.newMoments.empty())
        geTuiReleaseInformationMsg(stored.newMoments);
    if (!stored.notices.empty())
        showNoticeBar(stored.notices.size());
    if (!m_feed->isEmpty())
        calculateHeight(m_feed->cellList());
}

void FirstViewController::geTuiMsg(const std::vector<platform::Json>& messages)
{
    m_push.setInteractions(messages);
    setBannerHeader();
    tabBarItem()->setBadgeValue(m_push.interactionBadge());
    updateVisibleClassNews();
}

void FirstViewController::setBannerHeader()
{
    if (!m_table)
        return;
    std::weak_ptr<FirstViewController> weak = std::static_pointer_cast<FirstViewController>(shared_from_this());
    // When makeBanner gives nothing, the table keeps the header it has.
    if (auto banner = m_push.makeBanner(MomentScreen::width(), weak))
        m_table->setTableHeaderView(banner);
}

void FirstViewController::updateVisibleClassNews()
{
    if (!m_table || !m_push.hasInteractions() || m_table->visibleCells().empty())
        return;
    for (const auto& path : m_table->indexPathsForVisibleRows()) {
        // Each entry is a table section, so the section number, not the row, finds it. Unsent
        // entries get no thumbups.
        const auto entry = m_feed->entryAt(path.section);
        if (entry && !entry->isUnsent())
            m_push.addInteractionThumbups(*entry);
    }
    m_table->reloadData();
}

void FirstViewController::geTuiReleaseInformationMsg(const std::vector<platform::Json>& messages)
{
    tabBarItem()->setBadgeValue(m_push.takeNewMoments(messages));
}

void FirstViewController::showNoticeBar(std::size_t count)
{
    if (!m_push.noticeBar() || !m_table)
        return;
    m_push.showNoticeBar(count);
    m_table->setFrame({0, 114, view()->bounds().size.width, view()->bounds().size.height - FeedPushState::kNoticeBarHeight});
    m_table->reloadData();
}

void FirstViewController::checkLabelTap()
{
    m_push.clearNotices();
    // Starts at 64 and is 64 shorter than the screen, so it ends at the lower edge: with a height
    // of 667 it runs from 64 for 603.
    m_table->setFrame({0, 64, MomentScreen::width(), MomentScreen::height() - 64});
    m_feed->setLabelType("2");
    m_menu->classHeadButton()->setTitle(std::string(kTitleNotices));
    GetClassNewsListInterface interface;
    interface.init();
    interface.count = std::string();
    interface.label_type = "2";
    headerWithRefreshing(interface);
}

void FirstViewController::XGStateViewClike(platform::ui::GestureRecognizer&)
{
    auto list = ClassNewsDetailListTableViewController::make();
    // The list gets the interactions before clearInteractions below. In the reverse order there
    // would be none left to hand over.
    list->setGeTuiArray(m_push.interactions());
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
    m_push.clearInteractions();
    // Asked for after the clearing, so the badge reflects the state without the interactions.
    tabBarItem()->setBadgeValue(m_push.badgeAfterInteractionsRead());
}

}
