#pragma once

#include "contacts/contactbook/HomeContactModels.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vq {

// Told of what happens to the comments of a record; the list itself sends none of these but
// the finished deletion.
class ZQCommentRichTextViewDelegate {
public:
    virtual ~ZQCommentRichTextViewDelegate() = default;
    virtual void didCommentClicked() = 0;
    virtual void didSelectCommentAtIndexPath(platform::ui::IndexPath path) = 0;
    virtual void delCommentFinished() = 0;
    virtual void didReSendClicked(platform::ui::IndexPath path) = 0;
};

// The comments of one record as a small table that does not scroll: the record row grows with it.
// However long the list, the inner table only spans the part the enclosing list shows, so only
// the comments in sight have cells, and each comment's height is measured once.
class ZQCommentRichTextView : public platform::ui::View,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
public:
    static constexpr double kVerticalMargin = 10;

    ZQCommentRichTextView();
    static std::shared_ptr<ZQCommentRichTextView> init();
    std::string className() const override { return "ZQCommentRichTextView"; }

    void setDataSource(const HomeContact& record);
    static double calculateRichTextHeight(const HomeContact& record);

    std::shared_ptr<ZQCommentRichTextViewDelegate> richTextViewDelegate() const { return m_richTextViewDelegate.lock(); }
    void setRichTextViewDelegate(std::weak_ptr<ZQCommentRichTextViewDelegate> d) { m_richTextViewDelegate = std::move(d); }
    const std::shared_ptr<platform::ui::TableView>& commentTableView() const { return m_commentTableView; }
    const std::vector<HomeContactTagCommentModel>& commentArray() const { return m_commentArray; }

    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForHeaderInSection(platform::ui::TableView&, int section) override;
    double heightForFooterInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

    void layoutSubviews() override;
    // Follows the enclosing list after it scrolled: brings in the comments that came into sight.
    void showCommentsInSight();

private:
    void initView();
    // The part of the comment rows the nearest scrolling ancestor shows, in this view's
    // coordinates; all of them outside one.
    std::pair<double, double> rowsInSight();

    std::optional<HomeContact> m_homeContact;
    std::vector<HomeContactTagCommentModel> m_commentArray;
    std::vector<double> m_rowHeights;
    std::weak_ptr<ZQCommentRichTextViewDelegate> m_richTextViewDelegate;
    std::shared_ptr<platform::ui::TableView> m_commentTableView;
};

}
