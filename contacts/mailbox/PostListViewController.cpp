#include "contacts/mailbox/PostListViewController.h"

#include "contacts/BarInsets.h"
#include "contacts/FailureText.h"
#include "contacts/mailbox/Keys.h"
#include "contacts/mailbox/PostBoxBusiness.h"
#include "contacts/mailbox/PostListTableViewCell.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/ColorHex.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"
#include "kit/TextMeasuring.h"

namespace vq {

using platform::ui::IndexPath;
using platform::ui::TableView;

PostListViewController::PostListViewController() = default;

std::shared_ptr<PostListViewController> PostListViewController::make()
{
    return std::make_shared<PostListViewController>();
}

void PostListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto self = std::static_pointer_cast<PostListViewController>(shared_from_this());
    m_postListTable = TableView::make(view()->bounds(), TableView::Style::Grouped);
    m_postListTable->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
    m_postListTable->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
    m_postListTable->setContentInset({kContactsListTopInset, 0, 0, 0});
    m_postListTable->setContentOffset({0, -kContactsListTopInset});
    view()->addSubview(m_postListTable);
    setTitle(kMailboxTitle);
    std::weak_ptr<platform::ui::ViewController> weak = self;
    navigationItem().setRightBarButtonItem(itemWithTitle(std::nullopt, std::string(kImagePublishPostBox), std::nullopt, platform::weakAction(weak, &PostListViewController::publishPostMessage)));
    m_header = platform::ui::RefreshHeader::make(platform::weakAction(weak, &PostListViewController::headerWithRefreshingInterface));
    m_footer = platform::ui::RefreshFooter::make(platform::weakAction(weak, &PostListViewController::footerWithRefreshingInterface));
    m_header->attachTo(m_postListTable);
    m_footer->attachTo(m_postListTable);
    m_emptyView = platform::ui::EmptyDataSetView::make();
    m_emptyView->setDataSource(std::weak_ptr<platform::ui::EmptyDataSetSource>(self));
    m_emptyView->setDelegate(std::weak_ptr<platform::ui::EmptyDataSetDelegate>(self));
    m_postListTable->addSubview(m_emptyView);
    m_emptyView->reloadEmptyDataSet(0);
}

void PostListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_header->beginRefreshing();
}

void PostListViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    auto frame = view()->bounds();
    frame.origin.y += kContactsStatusBarHeight;
    frame.size.height = std::max(0.0, frame.size.height - kContactsStatusBarHeight);
    m_postListTable->setFrame(frame);
}

void PostListViewController::headerWithRefreshingInterface()
{
    PostBoxInterface interface;
    interface.init();
    loadServerData(interface);
}

void PostListViewController::footerWithRefreshingInterface()
{
    if (m_sourceArray.empty()) {
        m_footer->endRefreshing();
        return;
    }
    PostBoxInterface interface;
    interface.init();
    interface.min_pos = m_sourceArray.back().created_at;
    loadServerData(interface);
}

void PostListViewController::loadServerData(const PostBoxInterface& interface)
{
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    const bool firstPage = !interface.min_pos;
    PostBoxBusiness::getPostListFromServer(interface,
        [weak, firstPage](const std::vector<PostBoxItemModel>& posts) {
            auto self = std::static_pointer_cast<PostListViewController>(weak.lock());
            if (!self)
                return;
            if (!posts.empty()) {
                if (firstPage)
                    self->m_sourceArray.clear();
                auto page = posts;
                calculateModelHeight(page);
                self->m_sourceArray.insert(self->m_sourceArray.end(), page.begin(), page.end());
            }
            self->m_answered = true;
            self->m_failureShown.reset();
            self->m_header->endRefreshing();
            self->m_footer->endRefreshing();
            self->reload();
        },
        [weak](const std::optional<std::string>& text) {
            auto self = std::static_pointer_cast<PostListViewController>(weak.lock());
            if (!self)
                return;
            self->m_header->endRefreshing();
            self->m_footer->endRefreshing();
            const auto shown = failureTextOf(text);
            if (self->m_sourceArray.empty()) {
                self->m_failureShown = shown;
                self->reload();
            }
            Hub::showError(shown, self->view());
        });
}

void PostListViewController::reload()
{
    m_postListTable->reloadData();
    m_emptyView->reloadEmptyDataSet(long(m_sourceArray.size()));
}

void PostListViewController::calculateModelHeight(std::vector<PostBoxItemModel>& list)
{
    const double width = platform::Screen::main().size().width - PostListTableViewCell::kContentMargin;
    for (auto& post : list)
        post.height = findHeightForText(post.content, width, platform::Font::systemFont(PostListTableViewCell::kContentFontSize));
}

void PostListViewController::publishPostMessage()
{
    auto compose = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(kStoryboardPublishPostBox);
    if (auto navigation = navigationController(); compose && navigation)
        navigation->pushViewController(compose, true);
}

int PostListViewController::numberOfSectionsInTableView(TableView&)
{
    return int(m_sourceArray.size());
}

int PostListViewController::numberOfRowsInSection(TableView&, int)
{
    return 1;
}

std::shared_ptr<platform::ui::TableViewCell> PostListViewController::cellForRowAtIndexPath(TableView& table, IndexPath path)
{
    auto cell = PostListTableViewCell::cellWithTableView(table);
    cell->setModel(m_sourceArray[std::size_t(path.section)]);
    return cell;
}

double PostListViewController::heightForRowAtIndexPath(TableView&, IndexPath path)
{
    return m_sourceArray[std::size_t(path.section)].height + PostListTableViewCell::kChromeHeight;
}

double PostListViewController::heightForHeaderInSection(TableView&, int section)
{
    return section == 0 ? 0.1 : 10;
}

double PostListViewController::heightForFooterInSection(TableView&, int)
{
    return 0.1;
}

std::shared_ptr<const platform::Image> PostListViewController::imageForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return imageWithName(std::string(kImagePlaceholderMax));
}

bool PostListViewController::emptyDataSetShouldDisplay(platform::ui::EmptyDataSetView&)
{
    return m_answered || m_failureShown.has_value();
}

std::optional<platform::ui::EmptyDataSetText> PostListViewController::titleForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return platform::ui::EmptyDataSetText{m_failureShown.value_or(kMailboxEmptyTitle), platform::Font::systemFont(15),
        colorWithHexString("#AAAAAA").value_or(platform::Color::gray(0.67))};
}

std::optional<platform::Color> PostListViewController::backgroundColorForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return platform::Color::white();
}

}
