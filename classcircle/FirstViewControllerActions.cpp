/*
 * Carries out the taps on a feed row: praise, confirm, delete, retry, unfold and the related
 * homework. wireRow ties the buttons to methods that take the button's tag as a section and turn
 * it into an entry at once; from there on the entry itself is held, because sections shift when
 * rows come and go. Server replies change that shared entry and, for praise and deletion, the
 * cached table, even if the screen has gone. The table is reached through a weak pointer to the
 * screen. Feature rules are asked before praise and confirmation and can take the tap over.
 */
#include "classcircle/FirstViewController.h"

#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/DynamicModel.h"
#include "classcircle/Keys.h"
#include "classcircle/MomentLayout.h"
#include "classcircle/MomentPraisedNotice.h"
#include "classcircle/familyactive/FamilyActiveDetailTableViewController.h"
#include "core/config/RightManagement.h"
#include "core/config/StrategyRule.h"
#include "core/net/RequestMethod.h"
#include "core/session/ParentInfoCenter.h"
#include "core/push/DBBusinessUtil.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "core/util/LeadingInteger.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "kit/Hub.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kAlreadyPraisedDelay = 0.75;

// The member pointer picks which feature of the class circle is read. Without a module or its
// class circle part the result is empty, carriesStrategy is then false, and the tap goes on as
// usual.
std::optional<FeatureControl> momentsFeature(std::optional<FeatureControl> ClassmonmentsControl::*member)
{
    const auto module = RightManagement::sharedRightManagement().moduleControl();
    if (!module || !module->class_monments)
        return std::nullopt;
    return (*module->class_monments).*member;
}

bool carriesStrategy(const std::optional<FeatureControl>& feature)
{
    return feature && feature->strategy;
}

}

void FirstViewController::wireRow(ClassNewsTableViewCell& cell)
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    const auto wire = [weak](const std::shared_ptr<platform::ui::Button>& control, void (FirstViewController::*action)(long)) {
        // Cells are reused, so a button may still carry the target of an earlier wiring. Without
        // the removal, a row wired three times would run its action three times for one tap.
        control->removeAllTargets();
        // The tag is read when the tap comes, not when the row is wired, so a button whose tag was
        // updated acts on its present section.
        control->addTarget(platform::ui::Control::TouchUpInside, [weak, action](platform::ui::Control& sender) {
            if (auto screen = std::static_pointer_cast<FirstViewController>(weak.lock()))
                ((*screen).*action)(sender.tag());
        });
    };
    wire(cell.unfoldButton, &FirstViewController::unfoldButtonClike);
    wire(cell.praiseButton, &FirstViewController::praiseButtonClike);
    wire(cell.deleteButton, &FirstViewController::deleteButtonClike);
    wire(cell.retryButton, &FirstViewController::retryButtonClike);
    wire(cell.relationHomeWork, &FirstViewController::reletionHomeworkClike);
    wire(cell.confirmBtn, &FirstViewController::confirmBtnClike);
}

void FirstViewController::handleFeatureActionControl(const std::optional<FeatureControl>& feature)
{
    StrategyRule::Options options;
    options.cancelButton = StrategyRule::Options::CancelButton::EmptyCancel;
    StrategyRule::apply(feature, std::static_pointer_cast<ViewController>(shared_from_this()), options);
}

void FirstViewController::praiseButtonClike(long section)
{
    // The order matters for what the parent sees: offline nothing happens, then a feature rule may
    // answer in place of the praise, and only then is the entry looked at.
    if (!networkIsReachable())
        return;
    const auto zambia = momentsFeature(&ClassmonmentsControl::zambia);
    if (carriesStrategy(zambia))
        return handleFeatureActionControl(zambia);
    auto entry = m_feed->entryAt(section);
    if (!entry || entry->creator_role == "2" || entry->isUnsent())
        return;
    const auto given = leadingInteger(entry->already_thumbup.value_or(""));
    // 0 goes on to the request, 1 shows the short hint, and another number ends the tap silently.
    if (given != 0) {
        if (given == 1)
            Hub::showMessageWithNoneIcon(kTextAlreadyPraised, kAlreadyPraisedDelay, view());
        return;
    }
    // One request at a time per moment: taps meanwhile wait for its reply.
    if (!m_praising.insert(*entry->moment_id).second)
        return;
    GetClassNewsListInterface interface;
    interface.init();
    interface.moment_id = entry->moment_id;
    // Copied out because the interface is local and gone by the time the reply arrives.
    const auto giver = interface.user_display_name;
    std::weak_ptr<ViewController> weak = weak_from_this();
    const auto done = [weak, entry]() {
        auto screen = std::static_pointer_cast<FirstViewController>(weak.lock());
        if (screen) {
            // Success and failure both end here, so the moment is freed for another tap after a
            // failed request too. Leaving the id in the set would block its praise for as long as
            // the screen lives.
            screen->m_praising.erase(entry->moment_id.value_or(""));
            if (screen->m_table)
                screen->m_table->reloadData();
        }
    };
    ClassNewsBusiness::putClassNewsPraiseWithInterface(interface,
        [entry, giver, done](const platform::ParsedJson&) {
            ThumbupsModel thumbup;
            thumbup.user_display_name = giver;
            thumbup.user_id = ParentInfoCenter::sharedParentInfoCenter().parent_id();
            entry->thumbups.push_back(thumbup);
            // Set before the entry is written to the cache below, so the stored row carries the
            // new thumbs-up and the mark. From now on a tap on this moment gets the hint instead
            // of a second request.
            entry->already_thumbup = "1";
            XGRKTBTool::sharedRKTBManager().updateDbById(entry->moment_id, entry->resource_type, entry->pos,
                platform::json::keyValues(*entry), std::string(kTableClassNews));
            done();
        },
        [done](const std::optional<std::string>&) { done(); });
}

void FirstViewController::confirmBtnClike(long section)
{
    const auto receipt = momentsFeature(&ClassmonmentsControl::notice_receipt);
    if (carriesStrategy(receipt))
        return handleFeatureActionControl(receipt);
    auto entry = m_feed->entryAt(section);
    if (!entry)
        return;
    PostNoticeReadInterface interface;
    interface.init();
    interface.moment_id = entry->moment_id;
    interface.creator_id = entry->creator_id;
    std::weak_ptr<ViewController> weak = weak_from_this();
    ClassNewsBusiness::postNoticeReadWithInterface(interface,
        [weak, entry](const platform::ParsedJson&) {
            // The mark is set only when the server has accepted the confirmation; on failure the
            // entry stays unchanged and no message is shown. The cached row is not written here.
            entry->already_read = "1";
            if (auto screen = std::static_pointer_cast<FirstViewController>(weak.lock()); screen && screen->m_table)
                screen->m_table->reloadData();
        },
        [](const std::optional<std::string>&) {});
}

void FirstViewController::deleteButtonClike(long section)
{
    auto entry = m_feed->entryAt(section);
    if (!entry)
        return;
    // Recorded before the checks, so deleteTag() also reports a tap that is then turned down.
    m_deleteTag = section;
    // An unsent post exists only on the device and can be deleted offline; a published one needs
    // the server.
    if (!networkIsReachable() && !entry->isUnsent())
        return;
    // A post on its send road stays until the road ends.
    if (entry->isUnsent() && entry->retrySending)
        return;
    auto alert = platform::ui::AlertController::make(std::string(kTextConfirmDelete), std::string());
    alert->addAction(platform::ui::AlertAction::make(kTextCircleCancel, platform::ui::AlertAction::Style::Cancel));
    std::weak_ptr<ViewController> weak = weak_from_this();
    alert->addAction(platform::ui::AlertAction::make(kTextCircleConfirm, platform::ui::AlertAction::Style::Default,
        [weak, entry](platform::ui::AlertAction&) {
            if (auto screen = std::static_pointer_cast<FirstViewController>(weak.lock()))
                screen->deleteConfirmed(entry);
        }));
    present(alert, true);
}

void FirstViewController::removeEntry(const std::shared_ptr<ClassNewsModel>& entry)
{
    m_feed->remove(entry);
    reloadTable();
}

void FirstViewController::deleteConfirmed(const std::shared_ptr<ClassNewsModel>& entry)
{
    if (entry->isUnsent()) {
        removeEntry(entry);
        // The stored post is found by its creation time, the same key the retry uses to load it.
        ClassNewsBusiness::deleteUnsentPost(entry->created_at);
        return;
    }
    DeleteClassNewsInterface interface;
    interface.init();
    interface.moment_id = entry->moment_id;
    std::weak_ptr<ViewController> weak = weak_from_this();
    ClassNewsBusiness::deleteClassNewsWithInterface(interface,
        [weak, entry](const DeleteClassNewsModel&) {
            // The cached row goes before the screen is checked, so the moment does not return from
            // the cache when the screen was closed meanwhile.
            XGRKTBTool::sharedRKTBManager().deleteObjById(entry->moment_id, std::string(kTableClassNews));
            auto screen = std::static_pointer_cast<FirstViewController>(weak.lock());
            if (!screen)
                return;
            // The row leaves the list after the server's consent; a failed request leaves it in
            // place and shows an error.
            screen->removeEntry(entry);
            if (screen->m_feed->isEmpty()) {
                screen->showNobodyPostedState();
                // viewWillAppear reads this value to show the same empty view the next time the
                // feed appears without entries.
                saveUserDefault(platform::Value(std::string(kEmptyStateNobodyPosted)), kUserDefaultClassCircle);
            }
        },
        [weak](const std::optional<std::string>&) {
            if (auto screen = std::static_pointer_cast<FirstViewController>(weak.lock()))
                Hub::showError(kTextDeleteFailed, screen->view());
        });
}

void FirstViewController::retryButtonClike(long section)
{
    if (!networkIsReachable())
        return;
    auto entry = m_feed->entryAt(section);
    if (!entry || !entry->isUnsent() || entry->retrySending)
        return;
    // The row holds what is shown; the post to send is loaded from the store by its creation time.
    // If it is no longer there, the retry ends before anything is marked.
    const auto post = DBBusinessUtil::getSendClassnewsFromDBByCreateTime(entry->created_at);
    if (!post)
        return;
    // Raised before the first request, this flag turns away a second retry and a deletion while
    // the post is on its way. Each ending has to settle it: the failure and success handlers lower
    // it, and a post found on the server loses its row.
    entry->retrySending = true;
    if (m_table)
        m_table->reloadData();
    std::weak_ptr<ViewController> weak = weak_from_this();
    const auto reload = [weak] {
        if (auto screen = std::static_pointer_cast<FirstViewController>(weak.lock()); screen && screen->m_table)
            screen->m_table->reloadData();
    };
    // Shared by the look-up and the sending, so an unanswered look-up also ends the attempt
    // without sending. The stored post is kept, and the parent can try again.
    const auto failed = [entry, reload](const std::optional<std::string>&) {
        entry->retry = true;
        entry->retrySending = false;
        reload();
    };
    // The server has no idempotency key: a post whose reply was lost (the client killed after the
    // server took it) is there already, and sending it again would make two.
    ClassNewsBusiness::lookForPostOnServer(*post,
        [weak, post = *post, entry, reload, failed](bool onServer) {
            if (onServer) {
                ClassNewsBusiness::deleteUnsentPost(entry->created_at);
                if (auto screen = std::static_pointer_cast<FirstViewController>(weak.lock())) {
                    screen->removeEntry(entry);
                    // The local copy and its row are gone at this point; the refresh asks the
                    // server for the list, which brings the published one in.
                    screen->m_header->beginRefreshing();
                }
                return;
            }
            // Photo uploads block their thread until the image server answers: never the main one.
            RequestMethod::uploadOffMain([post, entry, reload, failed] {
                ClassNewsBusiness::sendClassNewsWithInterface(post,
                    [entry, reload](const SendClassNewsModel& result) {
                        ClassNewsBusiness::deleteUnsentPost(entry->created_at);
                        entry->retry = false;
                        entry->retrySending = false;
                        // The row stays where it is and takes the server's id, which later praise
                        // and delete requests need to name the moment.
                        entry->moment_id = result.moment_id;
                        showUploadedPhotos(entry, result.uploadedImages);
                        reload();
                    },
                    failed);
            });
        },
        failed);
}

void FirstViewController::reletionHomeworkClike(long section)
{
    auto entry = m_feed->entryAt(section);
    // The related object must be a JSON object, since its "id" is read from it below; a missing,
    // null or plain value ends the tap.
    if (!entry || !entry->relation_obj || !entry->relation_obj->is_object())
        return;
    auto detail = FamilyActiveDetailTableViewController::make();
    detail->setActivity_id(platform::json::memberText(*entry->relation_obj, "id"));
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}

// Applies a praise announced by notification to the feed's entries. A notification that carries no
// praise is ignored and causes no reload.
void FirstViewController::updateUI(const platform::Notification& notification)
{
    const auto* given = momentPraiseOf(notification);
    if (!given)
        return;
    m_feed->applyPraise(*given);
    reloadTable();
}

}
