/*
 * Shows one moment, fetched by its id, as two sections of one row: the moment itself and the names
 * under it. The id must be set before the view loads, because loading starts the request. A reply
 * goes through calculateHeight, which prepares the layout values and fills m_celllIst; a failure
 * shows its text in the state label instead. Both rows draw from the front record, and taps find
 * their record by using the section number as an index. Taps change that shared record and then
 * reload the table, so rows hold no state to keep in step.
 */
#include "classcircle/ClassNewsDetailTableViewController.h"

#include "classcircle/ClassNewsBusiness.h"
#include "classcircle/ClassNewsDetail2TableViewCell.h"
#include "classcircle/Keys.h"
#include "classcircle/MomentDeletedNotice.h"
#include "classcircle/MomentLayout.h"
#include "classcircle/MomentPhotoBrowser.h"
#include "classcircle/MomentPraisedNotice.h"
#include "classcircle/MomentScreen.h"
#include "core/Keys.h"
#include "core/session/ParentInfoCenter.h"
#include "core/util/LeadingInteger.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "shell/OutsideServices.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"
#include "kit/TopBars.h"

#include <algorithm>

namespace vq {

using platform::ui::IndexPath;
using platform::ui::TableView;

// The screen must be owned by a shared pointer: its methods call shared_from_this(), which throws
// std::bad_weak_ptr on an object without such an owner.
std::shared_ptr<ClassNewsDetailTableViewController> ClassNewsDetailTableViewController::make()
{
    return std::make_shared<ClassNewsDetailTableViewController>();
}

void ClassNewsDetailTableViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    m_stateLabel = platform::ui::Label::make();
    m_stateLabel->setFrame({0, 70, MomentScreen::width(), 30});
    m_stateLabel->setHidden(true);
    m_stateLabel->setTextColor(platform::Color::gray(2.0 / 3.0));
    m_stateLabel->setTextAlignment(platform::TextAlignment::Center);
    view()->addSubview(m_stateLabel);
    tableView()->setSeparatorStyle(TableView::SeparatorStyle::None);
    // The list leaves the bars' room itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    tableView()->setContentInset({kTopBarsHeight, 0, 0, 0});
    // The offset is the inset's negative, so the list starts with its first row just below the
    // bars instead of under them.
    tableView()->setContentOffset({0, -kTopBarsHeight});

    Hub::showMessage(kTextUpdatingData, view());
    m_modelList.clear();
    m_celllIst.clear();
    GetClassNewsListInterface interface;
    interface.init();
    interface.moment_id = m_moment_id;
    // The reply may come after the parent has gone back. A weak pointer lets the screen be freed
    // meanwhile, and the handlers then do nothing.
    std::weak_ptr<ClassNewsDetailTableViewController> weak =
        std::static_pointer_cast<ClassNewsDetailTableViewController>(shared_from_this());
    ClassNewsBusiness::getOneClassNewsFromServerWithInterface(interface,
        [weak](const ClassNewsList& moments) {
            const auto self = weak.lock();
            if (!self)
                return;
            Hub::hideHUDForView(self->view());
            self->m_modelList.insert(self->m_modelList.end(), moments.begin(), moments.end());
            self->calculateHeight(self->m_modelList);
        },
        [weak](const std::optional<std::string>& text) {
            const auto self = weak.lock();
            if (!self)
                return;
            // A reply that is not JSON comes without a text of its own.
            self->m_stateLabel->setText(text && !text->empty() ? *text : std::string(kBusyText));
            // The label was hidden at load and is revealed here alone, so a successful but empty
            // reply leaves the screen without rows and without text.
            self->m_stateLabel->setHidden(false);
            Hub::hideHUDForView(self->view());
        });
}

void ClassNewsDetailTableViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kPageMomentDetail);
}

void ClassNewsDetailTableViewController::viewWillDisappear(bool animated)
{
    TableViewController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(kPageMomentDetail);
}

// Appends to m_celllIst without clearing it, so a second call with the same moments would list
// them twice. The layout is prepared before the reload because the row heights are read from the
// record's stored values. The screen is handed over weakly as the delegate whose
// finishedImageHeight reloads again.
void ClassNewsDetailTableViewController::calculateHeight(const ClassNewsList& moments)
{
    auto self = std::static_pointer_cast<ClassNewsDetailTableViewController>(shared_from_this());
    for (const auto& moment : moments) {
        prepareMomentLayout(moment, std::weak_ptr<ImageHeightDelegate>(self));
        m_celllIst.push_back(moment);
    }
    reload();
}

void ClassNewsDetailTableViewController::reload()
{
    if (tableView())
        tableView()->reloadData();
}

// Reloads the whole table whichever record is named, since heightForRowAtIndexPath must be asked
// again for the changed height.
void ClassNewsDetailTableViewController::finishedImageHeight(const ClassNewsModel&)
{
    reload();
}

void ClassNewsDetailTableViewController::shuaxinImage(platform::Size)
{
    // The row tells only when its photo needs another size than it was laid out with, so the
    // reload's new row (which finds the photo in the cache) does not tell again.
    reload();
}

int ClassNewsDetailTableViewController::numberOfSectionsInTableView(TableView&)
{
    // Without a moment there are no sections, so neither row is requested before the reply or
    // after a deletion. With one, section 0 is the moment and section 1 its names.
    return m_celllIst.empty() ? 0 : 2;
}

std::shared_ptr<platform::ui::TableViewCell> ClassNewsDetailTableViewController::cellForRowAtIndexPath(TableView& table, IndexPath path)
{
    const auto moment = m_celllIst.empty() ? nullptr : m_celllIst.front();
    if (path.section == 1) {
        auto names = std::dynamic_pointer_cast<ClassNewsDetail2TableViewCell>(
            table.dequeueReusableCell(ClassNewsDetail2TableViewCell::kReuseIdentifier));
        // The names row is recycled: a new one is built when the table has none to give back, and
        // the record is set in both cases.
        if (!names)
            names = ClassNewsDetail2TableViewCell::initWithNibname(ClassNewsDetail2TableViewCell::kReuseIdentifier);
        names->setClassmodel(moment);
        return names;
    }
    // The moment row is built anew for each request, which keeps the handlers added below from
    // piling up on a recycled button and firing several times per tap.
    auto cell = ClassNewsDetailTableViewCell::initWithNibname("ClassNewsDetailTableViewCell");
    auto self = std::static_pointer_cast<ClassNewsDetailTableViewController>(shared_from_this());
    cell->setDelegate(std::weak_ptr<cellDelegate>(self));
    cell->setPhotoDelegate(std::weak_ptr<SinglePhotoDelegate>(self));
    cell->setClassNenwsModel(moment);
    std::weak_ptr<ClassNewsDetailTableViewController> weak = self;
    const long section = path.section;
    // The tag is the section, 0 for the moment row, and the handlers use it as an index into
    // m_celllIst.
    cell->unfoldButton->setTag(section);
    cell->unfoldButton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control& sender) {
        if (auto screen = weak.lock())
            screen->unfoldButtonClike(sender.tag());
    });
    cell->praiseButton->setTag(section);
    // The button keeps its own handler, so holding the button strongly inside it would form a
    // cycle and neither would be freed.
    std::weak_ptr<platform::ui::Button> praise = cell->praiseButton;
    cell->praiseButton->addTarget(platform::ui::Control::TouchUpInside, [weak, praise](platform::ui::Control&) {
        auto screen = weak.lock();
        if (auto button = praise.lock(); screen && button)
            screen->praiseButtonClike(button);
    });
    cell->deleteButton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control& sender) {
        if (auto screen = weak.lock())
            screen->deleteButtonClike(sender.tag());
    });
    return cell;
}

// Adds up text, photos and fixed room from values already stored on the record. The text counts
// with its folded or whole height according to foldOrNot, and a text longer than the fold limit
// gets 25 more. A text of 60 without photos gives 173 when it fits the limit and 198 when it does
// not.
double ClassNewsDetailTableViewController::momentRowHeight(const ClassNewsModel& moment)
{
    const double photos = moment.showImageHeight;
    const double text = moment.foldOrNot ? moment.contentFoldHeight : moment.contentUnFoldHeight();
    const double extra = moment.islessLimit ? 0 : 25;
    if (photos == 0)
        return text + 113 + extra;
    // This case needs a content that is present and empty; a record with no content at all goes on
    // to the sum below.
    if (moment.content && moment.content->empty())
        return photos + 113;
    const double names = ClassNewsDetail2TableViewCell::rowHeight(moment);
    // With photos of 180 and a short text of 40, the row is 333 high when there is a names row and
    // 343 when there is none.
    return photos + text + (names > 0 ? 113 : 123) + extra;
}

double ClassNewsDetailTableViewController::heightForRowAtIndexPath(TableView&, IndexPath path)
{
    if (m_celllIst.empty())
        return 0;
    const auto& moment = *m_celllIst.front();
    return path.section == 1 ? ClassNewsDetail2TableViewCell::rowHeight(moment) : momentRowHeight(moment);
}

void ClassNewsDetailTableViewController::unfoldButtonClike(long tag)
{
    if (tag < 0 || static_cast<std::size_t>(tag) >= m_celllIst.size())
        return;
    const auto moment = m_celllIst[static_cast<std::size_t>(tag)];
    // foldOrNot true means folded. Folding needs no new measuring, so it happens at once.
    if (!moment->foldOrNot) {
        moment->foldOrNot = true;
        showUnfolding(tag);
        return;
    }
    // A long text is laid out off the main thread first: the post unfolds once its first lines are
    // there, and grows as the rest comes without moving what the parent is looking at.
    std::weak_ptr<ClassNewsDetailTableViewController> weak = std::static_pointer_cast<ClassNewsDetailTableViewController>(shared_from_this());
    ClassNewsModel::layOutUnfoldedAhead(moment, [weak, moment, tag](bool first) {
        auto screen = weak.lock();
        // The first call must find the post still folded and later calls must find it unfolded.
        // This drops the second of two quick taps, and it keeps late lines from reopening a post
        // the parent has folded again.
        if (!screen || first != moment->foldOrNot)
            return;
        moment->foldOrNot = false;
        if (first)
            screen->showUnfolding(tag);
        else if (screen->tableView())
            screen->tableView()->reloadDataKeepingPlace();
    });
}

void ClassNewsDetailTableViewController::showUnfolding(long tag)
{
    // The reload comes first so that the scroll works with the row's new height; in the other
    // order the row would be centred by its old one.
    reload();
    tableView()->scrollToRow(IndexPath{static_cast<int>(tag), 0}, TableView::ScrollPosition::Middle, false);
}

void ClassNewsDetailTableViewController::praiseButtonClike(const std::shared_ptr<platform::ui::Button>& sender)
{
    const long tag = sender->tag();
    if (tag < 0 || static_cast<std::size_t>(tag) >= m_celllIst.size())
        return;
    const auto moment = m_celllIst[static_cast<std::size_t>(tag)];
    // Exactly 1 means the parent has already given a thumbs-up and is told so. Another non-zero
    // value ends the tap without a message, as does a post that is still unsent.
    const long long given = leadingInteger(moment->already_thumbup.value_or(""));
    if (given == 1)
        return Hub::showError(kTextDetailAlreadyPraised, view());
    if (given != 0 || moment->isUnsent())
        return;
    // One request at a time per moment: taps meanwhile wait for its reply.
    if (!m_praising.insert(*moment->moment_id).second)
        return;
    // Marks the button as busy. A failure clears the image again, while after a success the reload
    // replaces the whole row.
    sender->setBackgroundImage(imageWithName(std::string(kImageThumbupSending)));
    GetClassNewsListInterface interface;
    interface.init();
    interface.moment_id = moment->moment_id;
    // Taken before the request, so the name added to the record and to the notice is the one the
    // request was set up with.
    const auto giver = interface.user_display_name;
    std::weak_ptr<ClassNewsDetailTableViewController> weak = std::static_pointer_cast<ClassNewsDetailTableViewController>(shared_from_this());
    std::weak_ptr<platform::ui::Button> button = sender;
    ClassNewsBusiness::putClassNewsPraiseWithInterface(interface,
        [weak, moment, giver](const platform::ParsedJson&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // The id leaves the set on success and on failure alike; if it stayed, later taps on
            // this moment would be ignored for as long as the screen lives.
            screen->m_praising.erase(moment->moment_id.value_or(""));
            const auto child = ParentInfoCenter::sharedParentInfoCenter().currentChildInfo();
            ThumbupsModel thumbup;
            thumbup.user_display_name = giver;
            thumbup.user_id = child ? child->user_id : std::nullopt;
            moment->thumbups.push_back(thumbup);
            // Set together with the new giver, so a further tap on the same record is answered as
            // already praised instead of sending a second request.
            moment->already_thumbup = "1";
            if (!screen->m_celllIst.empty())
                screen->m_celllIst.front() = moment;
            DynamicModel notice;
            notice.momentId = moment->moment_id;
            notice.praiseId = thumbup.user_id;
            notice.praiseName = giver;
            notice.already_thumbup = "1";
            // Kept for readers of model(), with the same content as the notice that is posted.
            screen->m_model = notice;
            postMomentPraised(notice);
            screen->view()->layoutIfNeeded();
            screen->reload();
        },
        [weak, moment, button](const std::optional<std::string>&) {
            // The button is ready for another try.
            if (auto screen = weak.lock())
                screen->m_praising.erase(moment->moment_id.value_or(""));
            // A reload during the request may have replaced the row, so the old button can be gone
            // by now.
            if (auto shown = button.lock())
                shown->setBackgroundImage(nullptr);
        });
}

void ClassNewsDetailTableViewController::deleteButtonClike(long tag)
{
    // Remembers which moment the question is about until the parent answers; cancelling changes
    // nothing in the list.
    m_deleteTag = tag;
    auto alert = platform::ui::AlertController::make(std::string(kTextConfirmDelete), std::string());
    alert->addAction(platform::ui::AlertAction::make(kTextCircleCancel, platform::ui::AlertAction::Style::Cancel));
    std::weak_ptr<ClassNewsDetailTableViewController> weak = std::static_pointer_cast<ClassNewsDetailTableViewController>(shared_from_this());
    alert->addAction(platform::ui::AlertAction::make(kTextCircleConfirm, platform::ui::AlertAction::Style::Default,
        [weak](platform::ui::AlertAction&) {
            auto screen = weak.lock();
            // The index is checked at the moment of confirming, because the list may have shrunk
            // while the alert was open.
            if (!screen || screen->m_deleteTag < 0 || static_cast<std::size_t>(screen->m_deleteTag) >= screen->m_celllIst.size())
                return;
            screen->deleteConfirmed(screen->m_celllIst[static_cast<std::size_t>(screen->m_deleteTag)]);
        }));
    present(alert, true);
}

void ClassNewsDetailTableViewController::removeMoment(const std::shared_ptr<ClassNewsModel>& moment)
{
    // Compares pointers, not ids, so the caller must pass the very record held in the list. A
    // record that is not there leaves the list as it is.
    m_celllIst.erase(std::remove(m_celllIst.begin(), m_celllIst.end(), moment), m_celllIst.end());
    reload();
}

void ClassNewsDetailTableViewController::deleteConfirmed(const std::shared_ptr<ClassNewsModel>& moment)
{
    // An unsent post has nothing on the server to delete: it is dropped from the list and from the
    // unsent posts, where created_at identifies it. This path posts no notice and leaves the
    // screen open.
    if (moment->isUnsent()) {
        removeMoment(moment);
        ClassNewsBusiness::deleteUnsentPost(moment->created_at);
        return;
    }
    DeleteClassNewsInterface interface;
    interface.init();
    interface.moment_id = moment->moment_id;
    // The feed learns of a confirmed deletion also when the parent has left this screen.
    std::weak_ptr<ClassNewsDetailTableViewController> weak =
        std::static_pointer_cast<ClassNewsDetailTableViewController>(shared_from_this());
    ClassNewsBusiness::deleteClassNewsWithInterface(interface,
        [weak, moment](const DeleteClassNewsModel&) {
            // Posted before the screen is looked up, since returning early for a closed screen
            // would otherwise lose the notice.
            postMomentDeleted(*moment->moment_id);
            const auto self = weak.lock();
            if (!self)
                return;
            self->removeMoment(moment);
            // The row is already gone at this point, so the screen is left with an empty table. On
            // failure the row stays and the parent can try again.
            if (auto navigation = self->navigationController())
                navigation->popViewController(true);
        },
        [weak](const std::optional<std::string>&) {
            if (const auto self = weak.lock())
                Hub::showError(kTextDeleteFailed, self->view());
        });
}

void ClassNewsDetailTableViewController::showImageViewWithImageViews(const std::vector<MomentPicture>& pictures, long clickWhich,
    const std::string&, const std::shared_ptr<platform::ui::View>& area, const std::vector<MomentPhoto>& imageMd5)
{
    // No kind: saving a photo from here is not a class-circle right.
    showMomentPhotoBrowser(pictures, clickWhich, std::nullopt, area, imageMd5);
}

}
