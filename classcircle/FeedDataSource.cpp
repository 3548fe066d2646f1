/*
 * Keeps the feed's entries and turns them into table sections, one entry to a section. Queries are
 * built from the list shown, and replies, outbox posts, send results and thumbs-ups are then
 * folded back into it. The shown and the unfiltered list are separate vectors or one and the same,
 * depending on the last call; either way they can hold pointers to the same records, so editing a
 * record shows in both. Changes to the list make the sections stored in row tags stale until the
 * table reloads.
 */
#include "classcircle/FeedDataSource.h"

#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/MomentLayout.h"
#include "platform/ui/TableView.h"
#include "kit/ImageNamed.h"

#include <algorithm>

namespace vq {

namespace {

// The comparison is strict: nine additions still merge into the present list, ten start it over.
constexpr std::size_t kMergeRestartAdditions = 9;
// Counts entries looked at, not ids sent: with two unsent posts among the first 20 entries, 18 ids
// go out.
constexpr std::size_t kIdsSent = 20;

std::vector<std::string> splitImageIds(const std::string& joined)
{
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= joined.size()) {
        // The min turns npos into the string's length, so the last id is cut like the others.
        // Empty pieces are dropped: "a,,b" gives "a" and "b", and an empty string gives no ids.
        const std::size_t end = std::min(joined.find(',', start), joined.size());
        if (end > start)
            ids.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

std::shared_ptr<ClassNewsList> listOf(const std::vector<ClassNewsModel>& added)
{
    auto list = std::make_shared<ClassNewsList>();
    for (const auto& moment : added)
        list->push_back(std::make_shared<ClassNewsModel>(moment));
    return list;
}

}

void FeedDataSource::setRows(std::weak_ptr<cellDelegate> rowDelegate, std::function<void(ClassNewsTableViewCell&)> wireRow)
{
    m_rowDelegate = std::move(rowDelegate);
    m_wireRow = std::move(wireRow);
}

std::shared_ptr<ClassNewsModel> FeedDataSource::entryAt(long section) const
{
    if (section < 0 || static_cast<std::size_t>(section) >= m_cellList->size())
        return nullptr;
    return (*m_cellList)[static_cast<std::size_t>(section)];
}

std::optional<int> FeedDataSource::sectionOf(const ClassNewsModel& record) const
{
    // Compares addresses, so a copy of a record, or another record with the same moment_id, is not
    // found.
    const auto at = std::find_if(m_cellList->begin(), m_cellList->end(), [&](const auto& r) { return r.get() == &record; });
    if (at == m_cellList->end())
        return std::nullopt;
    return static_cast<int>(at - m_cellList->begin());
}

void FeedDataSource::loadCached()
{
    auto list = std::make_shared<ClassNewsList>();
    for (const auto& row : ClassNewsBusiness::getClassNewsListFromDBWith()) {
        if (row.itemResult && row.itemResult->is_object())
            list->push_back(ClassNewsBusiness::recordFromCachedObject(*row.itemResult));
    }
    m_cellList = list;
    // Copies the vector but not the records: removing an entry from one list leaves the other as
    // it was, while a changed record changes in both.
    m_yuanshiArr = std::make_shared<ClassNewsList>(*list);
}

void FeedDataSource::forgetUnfiltered()
{
    m_yuanshiArr = std::make_shared<ClassNewsList>();
}

void FeedDataSource::shareShownAsUnfiltered()
{
    // Both names now mean one vector, so inserts and erases in place reach both. The sharing ends
    // when either pointer is given a new list, as mergePullDown and showOffline do.
    m_yuanshiArr = m_cellList;
}

GetClassNewsListInterface FeedDataSource::pullDownQuery() const
{
    GetClassNewsListInterface interface;
    interface.init();
    interface.count = kPageSize;
    interface.label_type = m_labelType;
    if (!m_cellList->empty()) {
        // Takes the first entry that has a pos, since posts placed on top by insertFirst or
        // loadFailRequestList may not have one yet. With an empty list, max_pos and ids stay as
        // init left them.
        const auto withPos = std::find_if(m_cellList->begin(), m_cellList->end(), [](const auto& r) { return r->pos.has_value(); });
        if (withPos != m_cellList->end())
            interface.max_pos = (*withPos)->pos;
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < m_cellList->size() && i < kIdsSent; ++i) {
            const auto& record = (*m_cellList)[i];
            // The dereference relies on a record that is not unsent having a moment_id.
            if (!record->isUnsent())
                ids.push_back(*record->moment_id);
        }
        interface.ids = ids;
    }
    return interface;
}

GetClassNewsListInterface FeedDataSource::loadMoreQuery() const
{
    GetClassNewsListInterface interface;
    interface.init();
    interface.count = kPageSize;
    interface.label_type = m_labelType;
    if (!m_cellList->empty())
        interface.min_pos = m_cellList->back()->pos;
    return interface;
}

void FeedDataSource::mergePullDown(const GetClassNewsListInterface& query, const GetClassNewsListModel& reply)
{
    const bool restart = reply.add.size() > kMergeRestartAdditions;
    if (restart)
        m_cellList = std::make_shared<ClassNewsList>();
    // The reply belongs to another category than the list, so it replaces the list and nothing is
    // merged. m_lastLabelType is not updated here; that is left to the caller through
    // setLastLabelType.
    if (query.label_type != m_lastLabelType) {
        m_cellList = listOf(reply.add);
        return;
    }
    // The cached rows go only where the merge writes their replacement: a category's list is
    // never written, and the offline feed still needs them.
    if (restart)
        ClassNewsBusiness::cleanClassNewsFromDB();
    // Takes out the shown copy of each moment the reply brings again, so the merge does not show
    // it twice. After a restart the list is empty and the loop finds nothing.
    for (const auto& added : reply.add) {
        const auto same = std::find_if(m_cellList->begin(), m_cellList->end(),
            [&](const auto& r) { return !r->isUnsent() && r->moment_id == added.moment_id; });
        if (same != m_cellList->end())
            m_cellList->erase(same);
    }
    m_cellList = std::make_shared<ClassNewsList>(ClassNewsBusiness::updateClassNewsList(*m_cellList, reply));
    // Only the list of all categories may become the unfiltered one; a filtered list would lose
    // entries the offline menu needs. The copy keeps the two vectors apart.
    if (m_lastLabelType == kAllCategories)
        m_yuanshiArr = std::make_shared<ClassNewsList>(*m_cellList);
}

void FeedDataSource::appendPage(const GetClassNewsListInterface& query, const GetClassNewsListModel& reply)
{
    if (query.label_type != m_lastLabelType) {
        m_cellList = listOf(reply.add);
        return;
    }
    // Appends in place, so the page reaches the unfiltered list only while both are one vector.
    for (const auto& added : reply.add)
        m_cellList->push_back(std::make_shared<ClassNewsModel>(added));
}

void FeedDataSource::loadFailRequestList()
{
    // Unsent entries on their way out stay and their queued twins are dropped; idle ones are
    // erased, because the outbox supplies them anew. With A sending, B idle and C sent in the
    // list, and A and B in the outbox, the result is B, A, C.
    auto queued = ClassNewsBusiness::getFailRequestList(*m_cellList);
    auto& list = *m_cellList;
    for (auto it = list.begin(); it != list.end();) {
        if (!(*it)->isUnsent()) {
            ++it;
            continue;
        }
        if ((*it)->retrySending) {
            const auto createdAt = (*it)->created_at;
            // An unsent post has no server id to go by, so created_at identifies it, here and in
            // applySendResult.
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

void FeedDataSource::insertFirst(std::shared_ptr<ClassNewsModel> entry)
{
    m_cellList->insert(m_cellList->begin(), std::move(entry));
}

void FeedDataSource::applySendResult(const SendResult& result)
{
    const auto value = [&result](const char* key) -> std::optional<std::string> {
        const auto found = result.find(key);
        return found == result.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const auto createTime = value(kSendResultCreateTime);
    const auto entry = std::find_if(m_cellList->begin(), m_cellList->end(),
        [&](const auto& r) { return r->isUnsent() && r->created_at == createTime; });
    if (entry == m_cellList->end())
        return;
    auto& record = **entry;
    record.pos = value(kSendResultPosition);
    record.moment_id = value(kSendResultMomentId);
    record.retry = false;
    record.retrySending = false;
    // Judges the moment_id just written, so that assignment must come first. A result without a
    // usable id sends the entry back to waiting for a retry.
    if (record.isUnsent()) {
        record.moment_id.reset();
        record.retry = true;
    } else {
        // A server moment shows its photos by id: the post's local files are gone.
        const auto images = value(kSendResultImages);
        showUploadedPhotos(*entry, images ? splitImageIds(*images) : std::vector<std::string>{});
    }
}

void FeedDataSource::applyPraise(const DynamicModel& praise)
{
    for (const auto& entry : *m_cellList) {
        // Skipping unsent posts matters because two empty optionals compare equal: a thumbs-up
        // without a momentId would otherwise match posts that have no id.
        if (entry->isUnsent() || entry->moment_id != praise.momentId)
            continue;
        entry->already_thumbup = praise.already_thumbup;
        ThumbupsModel thumbup;
        thumbup.user_display_name = praise.praiseName;
        thumbup.user_id = praise.praiseId;
        entry->thumbups.push_back(thumbup);
    }
}

// Removes by pointer from both lists; when they are one vector the second pass finds nothing. Pass
// a pointer held outside the lists, since std::remove shifts elements while still comparing with
// entry.
void FeedDataSource::remove(const std::shared_ptr<ClassNewsModel>& entry)
{
    auto& list = *m_cellList;
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    auto& all = *m_yuanshiArr;
    all.erase(std::remove(all.begin(), all.end(), entry), all.end());
}

void FeedDataSource::clear()
{
    m_cellList->clear();
}

void FeedDataSource::showOffline(ClassNewsList entries)
{
    m_cellList = std::make_shared<ClassNewsList>(std::move(entries));
}

int FeedDataSource::numberOfSectionsInTableView(platform::ui::TableView&)
{
    // The table asks for every height again after this: none is out of date any more.
    m_heightsChangedOutOfSight = false;
    return static_cast<int>(m_cellList->size());
}

int FeedDataSource::numberOfRowsInSection(platform::ui::TableView&, int)
{
    return 1;
}

std::shared_ptr<platform::ui::TableViewCell> FeedDataSource::cellForRowAtIndexPath(platform::ui::TableView& table,
    platform::ui::IndexPath path)
{
    // The static cast requires that only cells of this class are queued under kCellIdentifier.
    auto cell = std::static_pointer_cast<ClassNewsTableViewCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = ClassNewsTableViewCell::initWithNibname(ClassNewsTableViewCell::kReuseIdentifier);
    const auto record = entryAt(path.section);
    if (!record)
        return cell;
    // Setting the record lays out every part again, so the adjustments below have to follow it.
    cell->setClassNenwsModel(record);
    cell->setDelegate(m_rowDelegate);
    cell->topView->setHidden(path.section == 0);
    // The tag carries the section, from which a control's handler can find the record through
    // entryAt.
    for (const auto& control : {cell->unfoldButton, cell->praiseButton, cell->deleteButton, cell->retryButton,
             cell->relationHomeWork, cell->confirmBtn})
        control->setTag(path.section);
    if (record->isUnsent() || record->creator_role == "2")
        cell->praiseButton->setImage(imageWithName(std::string(kImageThumbupPlain)));
    // While a post is being resent, its retry control stays visible if retry is set but cannot be
    // tapped, and the post cannot be deleted. After a failed send, applySendResult's flags make
    // both usable again.
    cell->retryButton->setHidden(!record->retry);
    cell->retryButton->setEnabled(!record->retrySending);
    cell->deleteButton->setEnabled(!(record->isUnsent() && record->retrySending));
    // Runs last, so the screen wires a row whose record, tags and control states are already in
    // place.
    if (m_wireRow)
        m_wireRow(*cell);
    return cell;
}

}
