/*
 * Shows the comments of one record in an inner table that is only as tall as the part in sight.
 * setDataSource stores the comments and measures their rows, and the table callbacks then read
 * those two arrays by row. On layout, and when showCommentsInSight is called after a scroll,
 * rowsInSight finds the visible span and the table is moved and offset to match it. Tapping a
 * comment opens a sheet whose delete action tells the delegate.
 */
#include "contacts/contactbook/ZQCommentRichTextView.h"

#include "contacts/contactbook/Keys.h"
#include "contacts/contactbook/ZQCommentTableViewCell.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace vq {

using platform::ui::IndexPath;
using platform::ui::TableView;

ZQCommentRichTextView::ZQCommentRichTextView() = default;

std::shared_ptr<ZQCommentRichTextView> ZQCommentRichTextView::init()
{
    // initView calls shared_from_this, so the view must be owned by a shared_ptr before it runs.
    auto view = std::make_shared<ZQCommentRichTextView>();
    view->initView();
    return view;
}

void ZQCommentRichTextView::initView()
{
    m_commentTableView = TableView::make({}, TableView::Style::Plain);
    auto self = std::static_pointer_cast<ZQCommentRichTextView>(shared_from_this());
    m_commentTableView->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
    m_commentTableView->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
    // The offset is set by showCommentsInSight alone; scrolling by touch would move the rows away
    // from their place in the record.
    m_commentTableView->setScrollEnabled(false);
    m_commentTableView->setContentInset({0, 0, 0, 0});
    m_commentTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_commentTableView->setBackgroundColor(platform::Color::clear());
    addSubview(m_commentTableView);
}

void ZQCommentRichTextView::setDataSource(const HomeContact& record)
{
    m_homeContact = record;
    m_commentArray = record.comments.value_or(std::vector<HomeContactTagCommentModel>{});
    // m_rowHeights runs parallel to m_commentArray, one height per comment at the same index. Both
    // must be complete before reloadData, because the table's callbacks index them without a
    // bounds check.
    m_rowHeights.clear();
    m_rowHeights.reserve(m_commentArray.size());
    for (const auto& comment : m_commentArray)
        m_rowHeights.push_back(ZQCommentTableViewCell::calculateCommentHeight(comment));
    m_commentTableView->setHidden(m_commentArray.empty());
    if (!m_commentArray.empty())
        m_commentTableView->reloadData();
    setNeedsLayout();
}

double ZQCommentRichTextView::calculateRichTextHeight(const HomeContact& record)
{
    // A record without comments still takes the 10-point margin; otherwise rows of 80 and 100
    // points give 190.
    if (!record.comments || record.comments->empty())
        return kVerticalMargin;
    double height = kVerticalMargin;
    for (const auto& comment : *record.comments)
        height += ZQCommentTableViewCell::calculateCommentHeight(comment);
    return height;
}

int ZQCommentRichTextView::numberOfRowsInSection(TableView&, int)
{
    return int(m_commentArray.size());
}

std::shared_ptr<platform::ui::TableViewCell> ZQCommentRichTextView::cellForRowAtIndexPath(TableView& table, IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<ZQCommentTableViewCell>(table.dequeueReusableCell(kCellComment));
    if (!cell)
        cell = ZQCommentTableViewCell::initWithNibname(kCellComment);
    cell->setContactCommentModel(m_commentArray[std::size_t(path.row)]);
    return cell;
}

double ZQCommentRichTextView::heightForRowAtIndexPath(TableView&, IndexPath path)
{
    return m_rowHeights[std::size_t(path.row)];
}

double ZQCommentRichTextView::heightForHeaderInSection(TableView&, int)
{
    // The first row has to start at content offset 0, since showCommentsInSight turns positions in
    // this view into offsets by subtracting the top margin alone. A header with height would shift
    // the rows.
    return 0;
}

double ZQCommentRichTextView::heightForFooterInSection(TableView&, int)
{
    return 0;
}

void ZQCommentRichTextView::didSelectRowAtIndexPath(TableView& table, IndexPath path)
{
    table.deselectRow(path, false);
    auto screen = viewController();
    // The sheet needs a view controller to present it, so the search climbs the ancestors until
    // one has it. Outside a screen the tap only clears the selection.
    for (auto view = superview(); !screen && view; view = view->superview())
        screen = view->viewController();
    if (!screen)
        return;
    // No request deletes a comment: choosing "删除" only redraws the record's table.
    std::weak_ptr<platform::ui::View> weak = weak_from_this();
    auto sheet = platform::ui::AlertController::make(std::nullopt, std::nullopt, platform::ui::AlertController::Style::ActionSheet);
    sheet->addAction(platform::ui::AlertAction::make(kSheetCancel, platform::ui::AlertAction::Style::Cancel));
    sheet->addAction(platform::ui::AlertAction::make(kSheetDelete, platform::ui::AlertAction::Style::Destructive,
        [weak](platform::ui::AlertAction&) {
            // The sheet may outlast this view, for instance when the record's row is discarded;
            // the weak reference then yields null and no delegate is called.
            auto self = std::static_pointer_cast<ZQCommentRichTextView>(weak.lock());
            if (auto delegate = self ? self->richTextViewDelegate() : nullptr)
                delegate->delCommentFinished();
        }));
    screen->present(sheet, true);
}

void ZQCommentRichTextView::layoutSubviews()
{
    showCommentsInSight();
}

void ZQCommentRichTextView::showCommentsInSight()
{
    const auto [top, bottom] = rowsInSight();
    m_commentTableView->setFrame({0, top, bounds().width(), bottom - top});
    // Frame and offset move together, so the comments stand still while the window over them
    // moves. With 300 to 900 in sight, the table sits at y 300 with height 600 and offset 290, and
    // the row that starts at 290 in the content appears at 300.
    m_commentTableView->setContentOffset({0, top - kVerticalMargin});
    m_commentTableView->layoutIfNeeded();
}

std::pair<double, double> ZQCommentRichTextView::rowsInSight()
{
    const double listTop = kVerticalMargin;
    // The lower limit keeps listBottom from falling below listTop in a very short view, which
    // std::clamp below requires.
    const double listBottom = std::max(listTop, bounds().height() - kVerticalMargin);
    for (auto view = superview(); view; view = view->superview()) {
        const auto scroller = std::dynamic_pointer_cast<platform::ui::ScrollView>(view);
        if (!scroller)
            continue;
        // The scroller's bounds carry its scroll offset, so converting them gives the visible area
        // in this view's coordinates.
        const auto sight = convertRectFrom(scroller->bounds(), scroller.get());
        const double top = std::clamp(sight.y(), listTop, listBottom);
        // Clamping the bottom against top keeps the height from going negative. A list that lies
        // wholly outside the visible area gets an empty span at its nearer end.
        return {top, std::clamp(sight.y() + sight.height(), top, listBottom)};
    }
    return {listTop, listBottom};
}

}
