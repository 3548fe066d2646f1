/*
 * Runs a table screen whose content is a list of groups held in memory. Subclasses or callers fill
 * the list; the table's questions about sections, rows, cells and titles are answered from it, and
 * a tap is resolved to an item through the same lookups. Around the table it also manages bars
 * that shrink on scrolling, optional pull-to-refresh and load-more controls, and a banner for new
 * items. Adding groups does not reload the table, so a change made after it is shown needs a
 * reload by the caller.
 */
#include "kit/BaseTableViewController.h"

#include "kit/ColorHex.h"
#include "kit/CommonCell.h"

#include "platform/foundation/Value.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TabBarController.h"

#include <cstdio>

namespace vq {

using platform::ui::IndexPath;
using platform::ui::TableView;

BaseTableViewController::BaseTableViewController()
    : TableViewController(TableView::Style::Grouped)
{
}

void BaseTableViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    auto table = tableView();
    // The list and its bar-hiding coordinator set the insets themselves.
    setAutomaticallyAdjustsScrollViewInsets(false);
    // The negative top inset moves the content up by 35 points.
    table->setContentInset({-35, 0, 0, 0});
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_scrollCoordinator = platform::ui::BarHidingScrollCoordinator::make();
    m_scrollCoordinator->setScrollView(table);
    // Both bars are optional: a screen loaded outside a navigation or tab bar controller simply
    // gives the coordinator nothing to move on that side. They are looked up only here, so the
    // screen should be in its containers before its view loads.
    if (auto navigation = navigationController())
        m_scrollCoordinator->setTopView(navigation->navigationBar());
    m_scrollCoordinator->setTopViewMinimisedHeight(kNavigationBarMinimisedHeight);
    if (auto tabs = tabBarController())
        m_scrollCoordinator->setBottomView(tabs->tabBar());
}

void BaseTableViewController::viewWillDisappear(bool animated)
{
    TableViewController::viewWillDisappear(animated);
    // The bars belong to the screens that come next as well: they get them whole.
    if (m_scrollCoordinator)
        m_scrollCoordinator->expand();
}

std::shared_ptr<CommonGroup> BaseTableViewController::addCommonGroup()
{
    auto group = std::make_shared<CommonGroup>();
    m_groups.push_back(group);
    return group;
}

// Only the last group goes: a list of A and B becomes A and the new group, and an empty list just
// gains one.
std::shared_ptr<CommonGroup> BaseTableViewController::addSingleCommonGroup()
{
    if (!m_groups.empty())
        m_groups.pop_back();
    return addCommonGroup();
}

std::shared_ptr<CommonCheckGroup> BaseTableViewController::addCommonCheckGroup()
{
    // Kept in the same list as the plain groups, so sections follow the order of the add calls
    // whatever the kind.
    auto group = std::make_shared<CommonCheckGroup>();
    m_groups.push_back(group);
    return group;
}

std::shared_ptr<CommonGroup> BaseTableViewController::groupWithSection(int section) const
{
    // An index outside the list gives null instead of undefined access; the row, title and item
    // lookups rely on this.
    if (section < 0 || static_cast<std::size_t>(section) >= m_groups.size())
        return nullptr;
    return m_groups[static_cast<std::size_t>(section)];
}

std::shared_ptr<CommonCheckGroup> BaseTableViewController::checkGroupWithSection(int section) const
{
    return std::dynamic_pointer_cast<CommonCheckGroup>(groupWithSection(section));
}

// Null for any path that no longer matches the groups, so callers have to test the result.
std::shared_ptr<CommonItem> BaseTableViewController::itemAt(IndexPath path) const
{
    auto group = groupWithSection(path.section);
    if (!group || path.row < 0 || static_cast<std::size_t>(path.row) >= group->items().size())
        return nullptr;
    return group->items()[static_cast<std::size_t>(path.row)];
}

int BaseTableViewController::numberOfSectionsInTableView(TableView&)
{
    return static_cast<int>(m_groups.size());
}

int BaseTableViewController::numberOfRowsInSection(TableView&, int section)
{
    auto group = groupWithSection(section);
    return group ? static_cast<int>(group->items().size()) : 0;
}

std::shared_ptr<platform::ui::TableViewCell> BaseTableViewController::cellForRowAtIndexPath(TableView& table, IndexPath path)
{
    auto cell = CommonCell::cellWithTableView(table);
    // The item may be null here, so the cell's setItem has to cope with that.
    cell->setItem(itemAt(path));
    return cell;
}

std::optional<std::string> BaseTableViewController::titleForHeaderInSection(TableView&, int section)
{
    auto group = groupWithSection(section);
    return group ? group->headerTitle() : std::nullopt;
}

std::optional<std::string> BaseTableViewController::titleForFooterInSection(TableView&, int section)
{
    auto group = groupWithSection(section);
    return group ? group->footerTitle() : std::nullopt;
}

// The push and the operation are independent: an item may have either, both or neither. The
// operation runs after the push has been started, and also when no screen could be made.
void BaseTableViewController::didSelectRowAtIndexPath(TableView&, IndexPath path)
{
    auto item = itemAt(path);
    if (!item)
        return;
    if (const auto& dest = item->destClass()) {
        std::shared_ptr<platform::ui::ViewController> screen;
        // Kind 0 builds the screen through the make function; any other kind loads it from the
        // storyboard, if one is named.
        if (item->classType() == 0)
            screen = dest->make ? dest->make() : nullptr;
        else if (dest->storyboard)
            screen = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(*dest->storyboard);
        auto navigation = navigationController();
        // Without a navigation controller the new screen is dropped, and only the operation below
        // runs.
        if (screen && navigation) {
            screen->setTitle(item->title().value_or(""));
            navigation->pushViewController(screen, true);
        }
    }
    if (item->operation())
        item->operation()();
}

// Call this once the controller is owned by a shared pointer, thus not from a constructor: before
// that the weak reference is empty and the actions would reach nothing.
void BaseTableViewController::setupRefresh()
{
    // The controller owns the header and footer, so a strong reference in their actions would form
    // a cycle and keep it alive.
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    m_header = platform::ui::RefreshHeader::make(platform::weakAction(weak, &BaseTableViewController::refreshMessage));
    m_footer = platform::ui::RefreshFooter::make(platform::weakAction(weak, &BaseTableViewController::loadMoreMessage));
    m_header->attachTo(tableView());
    m_footer->attachTo(tableView());
}

void BaseTableViewController::refresh()
{
    const auto& badge = tabBarItem() ? tabBarItem()->badgeValue() : std::nullopt;
    // A badge of "3" starts a refresh; "0" or no badge falls through to the scroll.
    if (badge && platform::Value(*badge).asInt() != 0) {
        if (m_header)
            m_header->beginRefreshing();
        // Returns even without a header, so before setupRefresh a non-zero badge leads to neither
        // a refresh nor a scroll.
        return;
    }
    // With no groups there is no first row to scroll to.
    if (!m_groups.empty())
        tableView()->scrollToRow(IndexPath::forRow(0, 0), TableView::ScrollPosition::Top, true);
}

// Returns the label while its animation is still running, or null without a navigation controller.
// The label takes itself out of the view tree at the end, so the caller need not remove it.
std::shared_ptr<platform::ui::Label> BaseTableViewController::showNewStatusInfo(unsigned long count)
{
    auto navigation = navigationController();
    if (!navigation)
        return nullptr;
    auto label = platform::ui::Label::make();
    label->setTextColor(platform::Color::white());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(colorWithHexString(kBannerColor).value_or(platform::Color::white()));
    // Starts at y = 64 - 35 = 29, so its lower edge is at 64; the slide by 35 then brings it to 64
    // to 99.
    label->setFrame({0, 64 - kBannerHeight, platform::Screen::main().size().width, kBannerHeight});
    if (count > 0) {
        char text[64];
        std::snprintf(text, sizeof text, kBannerCountFormat, count);
        label->setText(text);
    } else {
        label->setText(kBannerNothingNew);
    }
    label->setAlpha(0);
    // Placed below the bar in the navigation controller's view, so it slides out from behind the
    // bar and does not scroll with the table.
    navigation->view()->insertSubviewBelow(label, navigation->navigationBar().get());

    platform::ui::View::animate(1.0, [label] {
        label->setAlpha(1);
        label->setTransform(platform::AffineTransform::translation(0, kBannerHeight));
    }, [label](bool) {
        // Starts when the slide-in ends: 1 second in, 2 seconds of waiting and 1 second out make
        // the 4 seconds.
        platform::ui::View::animate(1.0, 2.0, platform::ui::AnimationCurve::Linear, [label] {
            label->setAlpha(0);
            // Back to the untransformed place, which is the starting position behind the bar.
            label->setTransform(platform::AffineTransform::identity());
        }, [label](bool) { label->removeFromSuperview(); });
    });
    return label;
}

}
