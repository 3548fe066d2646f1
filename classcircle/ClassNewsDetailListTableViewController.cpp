/*
 * Lists interaction messages and opens the moment behind a tapped row. The messages stay raw JSON
 * in the controller; one is mapped to a GeTuiResultModel when its row asks for a cell, and a tap
 * passes on just its `item_id`. They have to be handed over before the view loads, since
 * viewDidLoad does the sorting. From then on a delete notification can take a message out and
 * reload the table.
 */
#include "classcircle/ClassNewsDetailListTableViewController.h"
#include "classcircle/ClassNewsDetailTableViewController.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentAddresses.h"
#include "classcircle/MomentDeletedNotice.h"
#include "classcircle/MomentScreen.h"
#include "platform/foundation/WeakAction.h"
#include "platform/json/JsonMapper.h"
#include "platform/ui/ImageViewWebCache.h"
#include "platform/ui/NavigationController.h"
#include "shell/OutsideServices.h"
#include "kit/DateExtension.h"
#include "kit/ImageNamed.h"
#include "kit/TopBars.h"

#include <charconv>

namespace vq {

namespace {

// The cell's constructor and the dequeue call must use the same identifier, or cells would not be
// found for reuse.
constexpr const char* kInteractionCellId = "cell";
// The side asked of thumbnailAddress; the view that shows the picture is 50 wide.
constexpr double kAvatarSide = 70;

// The whole text has to be a number: "1500" gives 1500, while a missing, empty or overflowing
// value, or one like "1500ms", gives 0 and so sorts behind all positive times.
long long operatedAt(const platform::Json& message)
{
    const auto text = platform::json::memberText(message, "operated_at").value_or("");
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// "<zimg>/<id>?p=1": the moment's cover.
std::string coverAddress(const std::string& imageId)
{
    auto address = fullPhotoAddress(imageId);
    // Switches the final digit, so an address ending in "?p=0" ends in "?p=1". An address with
    // another ending is returned unchanged.
    if (address.size() >= 1 && address.back() == '0')
        address.back() = '1';
    return address;
}

}

// Cells have to be made here: the constructor alone leaves the view members null, and setModel
// uses them without a check. The name is not used.
std::shared_ptr<ClassNewsDetailListTableViewCell> ClassNewsDetailListTableViewCell::initWithNibname(const std::string&)
{
    auto cell = std::make_shared<ClassNewsDetailListTableViewCell>();
    cell->build();
    return cell;
}

ClassNewsDetailListTableViewCell::ClassNewsDetailListTableViewCell()
    : TableViewCell(Style::Default, kInteractionCellId)
{
}

// Frames are fixed and fit a row of 80: the summary runs from 10 to 70 and the time line from 56
// to 72. On a 320 screen the summary starts at 250 and ends 10 before the edge. Its text and cover
// share one frame, so setModel must not show both.
void ClassNewsDetailListTableViewCell::build()
{
    // The moment's cover or text keeps to the row's right edge on every screen width.
    const double summaryX = MomentScreen::width() - 70;
    operator_avatar = platform::ui::ImageView::make(platform::Rect{10, 10, 50, 50});
    operator_name = platform::ui::Label::make(platform::Rect{70, 10, 170, 20});
    operator_name->setFont(platform::Font::systemFont(15));
    operator_thumps = platform::ui::ImageView::make(platform::Rect{70, 34, 16, 16});
    operator_content = platform::ui::Label::make(platform::Rect{90, 34, 150, 18});
    operated_at = platform::ui::Label::make(platform::Rect{70, 56, 170, 16});
    operated_at->setFont(platform::Font::systemFont(12));
    operated_at->setTextColor(platform::Color::gray(0.6));
    summary_content = platform::ui::Label::make(platform::Rect{summaryX, 10, 60, 60});
    summary_content->setFont(platform::Font::systemFont(12));
    summary_content->setTextColor(platform::Color::gray(0.4));
    summary_content->setNumberOfLines(3);
    summary_cover = platform::ui::ImageView::make(platform::Rect{summaryX, 10, 60, 60});
    summary_cover->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    summary_cover->setClipsToBounds(true);
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{operator_avatar, operator_name,
             operator_thumps, operator_content, operated_at, summary_content, summary_cover})
        contentView()->addSubview(view);
}

// Cells are reused, so the visibility of the icon, cover and summary text is set anew on each
// call, not just when something has to appear.
void ClassNewsDetailListTableViewCell::setModel(GeTuiResultModel model)
{
    m_model = std::move(model);
    const auto name = m_model.operator_name.value_or("");
    operator_name->setText(name);
    // The picture made from the name stands in until the avatar has loaded.
    platform::ui::setImageWithURL(operator_avatar, thumbnailAddress(m_model.operator_avatar.value_or(""), kAvatarSide), imageWithName(name));
    operator_thumps->setHidden(m_model.operate_type != "3");
    if (m_model.operate_type == "3")
        operator_thumps->setImage(imageWithName(std::string(kImageThumbupGiven)));
    operator_content->setText(m_model.operator_content.value_or(""));
    operator_content->setHidden(true);
    operated_at->setText(getUTCFormateDate(m_model.operated_at.value_or("")));
    summary_content->setText(m_model.summary_content.value_or(""));
    // A cover wins over the text. With neither, both views stay hidden and the right side is
    // blank.
    const bool cover = m_model.summary_cover.has_value();
    summary_cover->setHidden(!cover);
    summary_content->setHidden(cover || !m_model.summary_content);
    if (cover)
        platform::ui::setImageWithURL(summary_cover, coverAddress(*m_model.summary_cover), imageWithName(std::string(kImagePlaceHolderBack)));
}

std::shared_ptr<ClassNewsDetailListTableViewController> ClassNewsDetailListTableViewController::make()
{
    return std::make_shared<ClassNewsDetailListTableViewController>();
}

ClassNewsDetailListTableViewController::~ClassNewsDetailListTableViewController()
{
    // The observer was registered with this object as its owner, which is how it is found and
    // removed here.
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

// Works on a copy, so the caller's list keeps its order. Each pass brings the newest remaining
// message to position i: times 5, 9, 7 become 9, 5, 7 after the first pass and 9, 7, 5 after the
// second.
std::vector<platform::Json> ClassNewsDetailListTableViewController::sortArrayByTimeDesc(const std::vector<platform::Json>& messages)
{
    if (messages.size() <= 1)
        return messages;
    auto sorted = messages;
    for (std::size_t i = 0; i < sorted.size(); ++i)
        for (std::size_t j = i; j < sorted.size(); ++j)
            if (operatedAt(sorted[i]) < operatedAt(sorted[j]))
                std::swap(sorted[i], sorted[j]);
    return sorted;
}

void ClassNewsDetailListTableViewController::viewDidLoad()
{
    setTitle(kTitleInteractions);
    m_noticeTableView = tableView();
    m_noticeTableView->setTableFooterView(platform::ui::View::make());
    // The list leaves the bars' room itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    m_noticeTableView->setContentInset({kTopBarsHeight, 0, 0, 0});
    // The inset alone only reserves the room; the matching negative offset makes the first row
    // start below the bars.
    m_noticeTableView->setContentOffset({0, -kTopBarsHeight});
    // The notification centre gets a weak pointer, so the registration does not keep the closed
    // screen alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserverForName(kNotificationDeleteMoment, platform::weakAction(weak, &ClassNewsDetailListTableViewController::deleteMoment), this);
    // Sorted here once, as the row numbers used below index this vector directly.
    m_GeTuiArray = sortArrayByTimeDesc(m_GeTuiArray);
}

void ClassNewsDetailListTableViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    // Must be matched by endPage with the same page key, which viewWillDisappear sends.
    OutsideServices::shared().pageAnalytics().beginPage(kPageInteractionList);
}

void ClassNewsDetailListTableViewController::viewWillDisappear(bool)
{
    OutsideServices::shared().pageAnalytics().endPage(kPageInteractionList);
}

void ClassNewsDetailListTableViewController::deleteMoment(const platform::Notification& notification)
{
    // A notification that carries no moment id changes nothing.
    const auto id = deletedMomentIdOf(notification);
    if (!id)
        return;
    for (auto it = m_GeTuiArray.begin(); it != m_GeTuiArray.end(); ++it) {
        // A message without `item_id` yields no text and so cannot equal the id.
        if (platform::json::memberText(*it, "item_id") == *id) {
            m_GeTuiArray.erase(it);
            // The method is public and may run before viewDidLoad has set the table.
            if (m_noticeTableView)
                m_noticeTableView->reloadData();
            // The erase has invalidated the iterator, so the loop must not go on.
            return;
        }
    }
}

int ClassNewsDetailListTableViewController::numberOfRowsInSection(platform::ui::TableView&, int)
{
    return static_cast<int>(m_GeTuiArray.size());
}

std::shared_ptr<platform::ui::TableViewCell> ClassNewsDetailListTableViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, platform::ui::IndexPath path)
{
    // The cast also yields null when nothing was there to reuse; either way a new cell is built.
    auto cell = std::dynamic_pointer_cast<ClassNewsDetailListTableViewCell>(table.dequeueReusableCell(kInteractionCellId));
    if (!cell)
        cell = ClassNewsDetailListTableViewCell::initWithNibname("ClassNewsDetailListTableViewCell");
    // A negative row turns into a huge unsigned number, so the one comparison below covers both
    // ends.
    const auto row = static_cast<std::size_t>(path.row);
    if (row < m_GeTuiArray.size())
        cell->setModel(platform::json::mapObject<GeTuiResultModel>(m_GeTuiArray[row]));
    return cell;
}

void ClassNewsDetailListTableViewController::didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path)
{
    const auto row = static_cast<std::size_t>(path.row);
    if (row >= m_GeTuiArray.size())
        return;
    auto detail = ClassNewsDetailTableViewController::make();
    detail->setTitle(kTitleInteractions);
    // The detail screen is given the id alone, not the message, and has to obtain the moment
    // itself.
    detail->setMoment_id(platform::json::memberText(m_GeTuiArray[row], "item_id"));
    // Outside a navigation controller the tap opens nothing.
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}

}
