#pragma once

#include "classcircle/ClassNewsBusiness.h"
#include "classcircle/ClassNewsCellDelegate.h"
#include "classcircle/ClassNewsModel.h"
#include "classcircle/DynamicModel.h"
#include "classcircle/GetClassNewsListInterface.h"
#include "classcircle/Keys.h"
#include "platform/ui/TableViewDataSource.h"

#include <functional>
#include <memory>
#include <string>

namespace vq {

class ClassNewsTableViewCell;

// The class circle's entries and the feed table's rows of them, one section per entry: the list
// shown (`cellList`), the unfiltered list the category menu filters offline (`yuanshiArr`), the
// category asked for (`label_Type`) and the one the list holds (`last_label_type`), and how the
// server's replies, the send road and the detail screen change them. The feed screen holds it and
// does what the parent sees around it (footer, empty state, overlays, badge). Main thread only.
class FeedDataSource : public platform::ui::TableViewDataSource {
public:
    static constexpr const char* kCellIdentifier = "ClassNewsTableViewCell";

    // Rows hand their photo taps to `rowDelegate`; `wireRow` binds a row's controls to the screen.
    void setRows(std::weak_ptr<cellDelegate> rowDelegate, std::function<void(ClassNewsTableViewCell&)> wireRow);

    const ClassNewsList& cellList() const { return *m_cellList; }
    const ClassNewsList& yuanshiArr() const { return *m_yuanshiArr; }
    const std::string& label_Type() const { return m_labelType; }
    void setLabelType(std::string labelType) { m_labelType = std::move(labelType); }
    const std::string& last_label_type() const { return m_lastLabelType; }
    void setLastLabelType(std::string labelType) { m_lastLabelType = std::move(labelType); }
    bool isEmpty() const { return m_cellList->empty(); }
    // The entry of a section, null outside the list.
    std::shared_ptr<ClassNewsModel> entryAt(long section) const;
    // The section showing `record`, or nothing when it is not in the list.
    std::optional<int> sectionOf(const ClassNewsModel& record) const;

    // The cached moments become the list and the unfiltered list.
    void loadCached();
    // An empty unfiltered list, as the screen's view starts with.
    void forgetUnfiltered();
    // While every category shows, the unfiltered list is the list shown (the same one).
    void shareShownAsUnfiltered();

    // What the pull-down asks for: the newest `pos` and the first ids, unsent posts skipped.
    GetClassNewsListInterface pullDownQuery() const;
    // What the footer asks for: the page after the oldest entry.
    GetClassNewsListInterface loadMoreQuery() const;
    // A pull-down's reply: merged into the list of its category (more than nine additions start
    // it over, and then the cache), or the list of another category.
    void mergePullDown(const GetClassNewsListInterface& query, const GetClassNewsListModel& reply);
    // A page of older moments, appended to the list of its category.
    void appendPage(const GetClassNewsListInterface& query, const GetClassNewsListModel& reply);
    // The outbox's posts on top; an entry on its send road stays where it is.
    void loadFailRequestList();
    // The publish road's new post goes first.
    void insertFirst(std::shared_ptr<ClassNewsModel> entry);
    // How the send road ended for one post: its entry becomes the server's moment or waits for a
    // retry.
    void applySendResult(const SendResult& result);
    // A thumbs-up given on the detail screen reaches every entry of that moment.
    void applyPraise(const DynamicModel& praise);
    void remove(const std::shared_ptr<ClassNewsModel>& entry);
    void clear();
    // Offline, a category is filtered out of the unfiltered list.
    void showOffline(ClassNewsList entries);

    // A photo changed the height of a row out of sight; the table's next full reload catches up.
    void noteHeightChangedOutOfSight() { m_heightsChangedOutOfSight = true; }
    bool heightsOutOfDate() const { return m_heightsChangedOutOfSight; }

    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

private:
    std::shared_ptr<ClassNewsList> m_cellList = std::make_shared<ClassNewsList>();
    std::shared_ptr<ClassNewsList> m_yuanshiArr = std::make_shared<ClassNewsList>();
    std::string m_labelType = kAllCategories;
    std::string m_lastLabelType = kAllCategories;
    std::weak_ptr<cellDelegate> m_rowDelegate;
    std::function<void(ClassNewsTableViewCell&)> m_wireRow;
    bool m_heightsChangedOutOfSight = false;
};

}
