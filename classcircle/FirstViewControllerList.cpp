#include "classcircle/FirstViewController.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentLayout.h"
#include "classcircle/SendResultNotice.h"
#include "core/Keys.h"
#include "core/util/Helpers.h"
#include "core/util/LeadingInteger.h"
#include "platform/foundation/WeakAction.h"
#include "ui/Hub.h"

#include <algorithm>

namespace vq {

namespace {

constexpr std::size_t kMergeRestartAdditions = 9;
constexpr std::size_t kIdsSent = 20;

std::vector<std::string> splitImageIds(const std::string& joined)
{
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const std::size_t end = std::min(joined.find(',', start), joined.size());
        if (end > start)
            ids.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

bool isAllCategories(const std::optional<std::string>& labelType)
{
    return leadingInteger(labelType.value_or("")) == 0;
}

// The engine's text, or a plain one when a failure came without any.
std::string failureText(const std::optional<std::string>& text)
{
    return isEmptyText(text) ? std::string(kBusyText) : *text;
}

void saveEmptyState(const char* value)
{
    saveUserDefault(platform::Value(std::string(value)), kUserDefaultClassCircle);
}

}

void FirstViewController::loadHoistoryData()
{
    auto list = std::make_shared<ClassNewsList>();
    for (const auto& row : ClassNewsBusiness::getClassNewsListFromDBWith()) {
        if (row.itemResult && row.itemResult->is_object())
            list->push_back(ClassNewsBusiness::recordFromCachedObject(*row.itemResult));
    }
    m_cellList = list;
    m_yuanshiArr = std::make_shared<ClassNewsList>(*list);
    m_footer->setHidden(false);
    calculateHeight(*m_cellList);
}

void FirstViewController::headerWithRefreshingInterface()
{
    m_footer->resetNoMoreData();
    clearNewMomentsBeforePullDown();
    GetClassNewsListInterface interface;
    interface.init();
    interface.count = kPageSize;
    interface.label_type = m_labelType;
    if (!m_cellList->empty()) {
        const auto withPos = std::find_if(m_cellList->begin(), m_cellList->end(), [](const auto& r) { return r->pos.has_value(); });
        if (withPos != m_cellList->end())
            interface.max_pos = (*withPos)->pos;
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < m_cellList->size() && i < kIdsSent; ++i) {
            const auto& record = (*m_cellList)[i];
            if (!record->isUnsent())
                ids.push_back(*record->moment_id);
        }
        interface.ids = ids;
    }
    headerWithRefreshing(interface);
}

void FirstViewController::headerWithRefreshing(const GetClassNewsListInterface& interface)
{
    std::weak_ptr<FirstViewController> weak = std::static_pointer_cast<FirstViewController>(shared_from_this());
    ClassNewsBusiness::getClassNewsListFromServer(interface,
        [weak, interface](const GetClassNewsListModel& reply) {
            if (const auto self = weak.lock())
                self->pullDownSucceeded(interface, reply);
        },
        [weak, interface](const std::optional<std::string>& text) {
            if (const auto self = weak.lock())
                self->pullDownFailed(interface, text);
        });
}

void FirstViewController::pullDownSucceeded(const GetClassNewsListInterface& query, const GetClassNewsListModel& reply)
{
    const bool restart = reply.add.size() > kMergeRestartAdditions;
    if (restart)
        m_cellList = std::make_shared<ClassNewsList>();
    if (!reply.add.empty())
        m_footer->setHidden(false);
    hideEmptyState();
    if (query.label_type == m_lastLabelType) {
        // The cached rows go only where the merge writes their replacement: a category's list is
        // never written, and the offline feed still needs them.
        if (restart)
            ClassNewsBusiness::cleanClassNewsFromDB();
        for (const auto& added : reply.add) {
            const auto same = std::find_if(m_cellList->begin(), m_cellList->end(),
                [&](const auto& r) { return !r->isUnsent() && r->moment_id == added.moment_id; });
            if (same != m_cellList->end())
                m_cellList->erase(same);
        }
        m_cellList = std::make_shared<ClassNewsList>(ClassNewsBusiness::updateClassNewsList(*m_cellList, reply));
        if (m_lastLabelType == kAllCategories)
            m_yuanshiArr = std::make_shared<ClassNewsList>(*m_cellList);
    } else {
        auto list = std::make_shared<ClassNewsList>();
        for (const auto& added : reply.add)
            list->push_back(std::make_shared<ClassNewsModel>(added));
        m_cellList = list;
    }
    if (isAllCategories(query.label_type))
        loadFailRequestList();
    calculateHeight(*m_cellList);
    if (m_GeTuiArray.empty())
        tabBarItem()->setBadgeValue(std::string("app_bage_hidden"));
    if (!m_cellList->empty()) {
        hideEmptyState();
        saveEmptyState("");
    } else {
        showNobodyPostedState();
        saveEmptyState(kEmptyStateNobodyPosted);
    }
    m_lastLabelType = query.label_type.value_or("");
    m_header->endRefreshing();
    reloadAndScrollToTop();
}

void FirstViewController::pullDownFailed(const GetClassNewsListInterface& query, const std::optional<std::string>& text)
{
    if (!m_cellList->empty()) {
        Hub::showError(failureText(text), view());
    } else {
        showNetworkEmptyState();
        saveEmptyState(kEmptyStateNetworkFailed);
    }
    if (isAllCategories(query.label_type)) {
        loadFailRequestList();
        calculateHeight(*m_cellList);
    }
    m_header->endRefreshing();
}

void FirstViewController::reloadAndScrollToTop()
{
    m_table->reloadData();
    m_table->scrollRectToVisible({0, 0, 1, 1}, false);
}

void FirstViewController::loadFailRequestList()
{
    auto queued = ClassNewsBusiness::getFailRequestList(*m_cellList);
    auto& list = *m_cellList;
    for (auto it = list.begin(); it != list.end();) {
        if (!(*it)->isUnsent()) {
            ++it;
            continue;
        }
        if ((*it)->retrySending) {
            const auto createdAt = (*it)->created_at;
            const auto same = std::find_if(queued.begin(), queued.end(), [&](const auto& q) { return q->created_at == createdAt; });
            if (same != queued.end())
                queued.erase(same);
            ++it;
        } else {
            it = list.erase(it);
        }
    }
    list.insert(list.begin(), queued.begin(), queued.end());
}

void FirstViewController::footerWithRefreshingInterface()
{
    GetClassNewsListInterface interface;
    interface.init();
    interface.count = kPageSize;
    interface.label_type = m_labelType;
    if (!m_cellList->empty())
        interface.min_pos = m_cellList->back()->pos;
    footerWithRefreshing(interface);
}

void FirstViewController::footerWithRefreshing(const GetClassNewsListInterface& interface)
{
    std::weak_ptr<FirstViewController> weak = std::static_pointer_cast<FirstViewController>(shared_from_this());
    ClassNewsBusiness::getClassNewsListFromServer(interface,
        [weak, interface](const GetClassNewsListModel& reply) {
            if (const auto self = weak.lock())
                self->loadMoreSucceeded(interface, reply);
        },
        platform::weakAction(weak, &FirstViewController::loadMoreFailed));
}

void FirstViewController::loadMoreSucceeded(const GetClassNewsListInterface& query, const GetClassNewsListModel& reply)
{
    Hub::hideHUDForView(m_table);
    m_footer->endRefreshing();
    if (!reply.add.empty())
        m_footer->setHidden(false);
    else
        m_footer->endRefreshingWithNoMoreData();
    if (query.label_type == m_lastLabelType) {
        for (const auto& added : reply.add)
            m_cellList->push_back(std::make_shared<ClassNewsModel>(added));
    } else {
        auto list = std::make_shared<ClassNewsList>();
        for (const auto& added : reply.add)
            list->push_back(std::make_shared<ClassNewsModel>(added));
        m_cellList = list;
    }
    calculateHeight(*m_cellList);
    m_table->reloadData();
    m_lastLabelType = query.label_type.value_or("");
}

void FirstViewController::loadMoreFailed(const std::optional<std::string>& text)
{
    if (!m_cellList->empty())
        Hub::showError(failureText(text), view());
    else
        showNetworkEmptyState();
    m_footer->endRefreshing();
}

void FirstViewController::setModel(std::shared_ptr<ClassNewsModel> model)
{
    m_model = std::move(model);
    if (!m_model)
        return;
    if (m_menu)
        m_menu->classHeadButton()->setTitle(std::string(kTitleClassCircle));
    m_labelType = kAllCategories;
    m_lastLabelType = kAllCategories;
    m_cellList->insert(m_cellList->begin(), m_model);
    calculateHeight(*m_cellList);
    if (!m_cellList->empty())
        hideEmptyState();
}

void FirstViewController::updateRow0()
{
    if (!m_table || m_cellList->size() <= 1)
        return;
    m_table->selectRow(platform::ui::IndexPath{0, 0}, false, platform::ui::TableView::ScrollPosition::Top);
}

void FirstViewController::refreshSendClassNews(const platform::Notification& notification)
{
    const auto* result = sendResultOf(notification);
    if (!result)
        return;
    const auto value = [result](const char* key) -> std::optional<std::string> {
        const auto found = result->find(key);
        return found == result->end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const auto createTime = value(kSendResultCreateTime);
    const auto entry = std::find_if(m_cellList->begin(), m_cellList->end(),
        [&](const auto& r) { return r->isUnsent() && r->created_at == createTime; });
    if (entry != m_cellList->end()) {
        auto& record = **entry;
        record.pos = value(kSendResultPosition);
        record.moment_id = value(kSendResultMomentId);
        record.retry = false;
        record.retrySending = false;
        if (record.isUnsent()) {
            record.moment_id.reset();
            record.retry = true;
        } else {
            // A server moment shows its photos by id: the post's local files are gone.
            const auto images = value(kSendResultImages);
            showUploadedPhotos(*entry, images ? splitImageIds(*images) : std::vector<std::string>{});
        }
    }
    if (m_table)
        m_table->reloadData();
}

void FirstViewController::cleanCellList()
{
    m_cellList->clear();
    if (m_menu)
        m_menu->classHeadButton()->setTitle(std::string(kTitleClassCircle));
    m_labelType = kAllCategories;
    if (m_table)
        headerWithRefreshingInterface();
}

}
