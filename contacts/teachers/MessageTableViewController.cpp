/*
 * Drives a table with one fixed service row and, below it, a section of teachers that exists only
 * while the teacher list has entries. Loading the view fills that list from the local table first
 * and then starts a refresh, whose successful answer replaces the list. Section count, row count,
 * cells and separators are all worked out from the same list, so each change to it is followed by
 * a reload. Taps on the service row and on a teacher's phone button both end in the same dialling
 * method.
 */
#include "contacts/teachers/MessageTableViewController.h"

#include "contacts/BarInsets.h"
#include "contacts/contactbook/HomeContactBussiness.h"
#include "contacts/contactbook/Keys.h"
#include "contacts/teachers/AddressTableViewCell.h"
#include "contacts/teachers/DialablePhone.h"
#include "contacts/teachers/GardenTableViewCell.h"
#include "contacts/teachers/Keys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/json/JsonMapper.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "shell/OutsideServices.h"
#include "kit/ColorHex.h"
#include "kit/Hub.h"

#include <algorithm>

namespace vq {

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

constexpr double kContactsRowHeight = 60;
constexpr double kGardenHeaderHeight = 10;
constexpr double kTeachersHeaderHeight = 40;
constexpr int kTeachersSection = 1;

}

// A number that cannot be dialled says so instead of leaving the tap without an answer.
void MessageTableViewController::dialPhone(const std::string& phone)
{
    // The prefix is added only here: dialablePhone drops one the text already carries, so the link
    // never gets it twice.
    if (const auto number = dialablePhone(phone))
        platform::ui::Application::sharedApplication().openURL(kTelURLPrefix + *number);
    else
        Hub::showError(kTextCannotDial, view());
}

MessageTableViewController::MessageTableViewController()
    : TableViewController(TableView::Style::Plain)
{
}

std::shared_ptr<MessageTableViewController> MessageTableViewController::make()
{
    return std::make_shared<MessageTableViewController>();
}

void MessageTableViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    view()->setBackgroundColor(colorWithHexString("#f2f2f2").value_or(platform::Color::white()));
    auto table = tableView();
    table->setBackgroundColor(colorWithHexString("#f2f2f2").value_or(platform::Color::white()));
    table->setTableFooterView(platform::ui::View::make());
    table->setSeparatorInset({0, 0, 0, 0});
    // The list leaves the bars' room itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    table->setContentInset({kContactsTopInset, 0, kContactsTabBarInset, 0});
    // The controller owns the header and the header keeps the action, so a strong pointer here
    // would make a cycle that keeps both alive.
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    m_header = platform::ui::RefreshHeader::make(platform::weakAction(weak, &MessageTableViewController::headerWithRefreshingInterface));
    m_header->attachTo(table);
    // The stored teachers are loaded before the refresh starts: loading appends to the list, while
    // the server's answer replaces it. In the other order, an answer that came first would be
    // followed by the stored rows as duplicates.
    getHistory();
    m_header->beginRefreshing();
}

void MessageTableViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kContactsPageName);
}

void MessageTableViewController::viewWillDisappear(bool animated)
{
    TableViewController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(kContactsPageName);
}

void MessageTableViewController::getHistory()
{
    const auto rows = XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(kTableTeacherAddress);
    if (!rows || rows->empty())
        return;
    // Rows come highest id first; the list shows them lowest first.
    std::vector<LeaderAddressBookModel> cached;
    // Walking backwards turns stored ids 3, 2, 1 into 1, 2, 3. Rows with no stored result, or with
    // one that is not a JSON object, are skipped instead of becoming blank teachers.
    for (auto row = rows->rbegin(); row != rows->rend(); ++row)
        if (row->itemResult && row->itemResult->is_object())
            cached.push_back(platform::json::mapObject<LeaderAddressBookModel>(*row->itemResult));
    // This adds to the list without clearing it, so it belongs to the first load, when the list is
    // still empty; a second call would show the stored teachers twice.
    m_teacheList.insert(m_teacheList.end(), cached.begin(), cached.end());
    tableView()->reloadData();
}

void MessageTableViewController::headerWithRefreshingInterface()
{
    LeaderAddressInterface interface;
    interface.init();
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    HomeContactBussiness::getTeacherAddressFromServer(interface,
        [weak](const HomeContactBussiness::Teachers& teachers) {
            // The answer may arrive after the screen is gone; the weak pointer then yields nothing
            // and the answer is dropped. The downcast is sound because the pointer was taken from
            // this very class.
            auto self = std::static_pointer_cast<MessageTableViewController>(weak.lock());
            if (!self)
                return;
            self->m_header->endRefreshing();
            // The whole list is replaced, so teachers missing from the answer disappear, and an
            // empty answer removes the teachers' section. The reload must follow at once, since
            // the table's counts come from this list.
            self->m_teacheList = teachers;
            self->tableView()->reloadData();
        },
        [weak](const std::optional<std::string>&) {
            if (auto self = std::static_pointer_cast<MessageTableViewController>(weak.lock()))
                self->m_header->endRefreshing();
        });
}

int MessageTableViewController::numberOfSectionsInTableView(TableView&)
{
    // Without teachers the second section is left out entirely, so its header does not stand above
    // nothing.
    return m_teacheList.empty() ? 1 : 2;
}

int MessageTableViewController::numberOfRowsInSection(TableView&, int section)
{
    return section == kTeachersSection ? int(m_teacheList.size()) : 1;
}

std::shared_ptr<platform::ui::TableViewCell> MessageTableViewController::cellForRowAtIndexPath(TableView& table, IndexPath path)
{
    if (path.section != kTeachersSection) {
        auto cell = std::dynamic_pointer_cast<GardenTableViewCell>(table.dequeueReusableCell(kCellGarden));
        // The selection style is the same for every use of this cell, so it is set once at
        // creation; the separator depends on the list and is set on each pass below.
        if (!cell) {
            cell = GardenTableViewCell::initWithNibname(kCellGarden);
            cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
        }
        cell->setSeparatorShown(rowSeparatorsShown());
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<AddressTableViewCell>(table.dequeueReusableCell(kCellAddress));
    if (!cell)
        cell = AddressTableViewCell::initWithNibname(kCellAddress);
    // The row is a valid index because the row count is this list's size; changing the list
    // without reloading the table would break that.
    cell->setLeaderAddressModel(m_teacheList[std::size_t(path.row)]);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    // Every row decides both of its lines, so a reused cell never keeps another row's.
    const bool first = path.row == 0;
    // The first row alone draws a top line, and the bottom line appears only when there is exactly
    // one teacher. With three teachers, row 0 has the top line and no row has the bottom one; a
    // single teacher gets both, while its ordinary separator is off.
    cell->topSeparatorStyle()->setHidden(!first);
    cell->botomSeparatorStyle()->setHidden(m_teacheList.size() != 1);
    cell->setSeparatorShown(rowSeparatorsShown());
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    // Set again on each pass, so a reused cell calls back to this controller. The weak pointer
    // keeps a cell inside the controller's own table from holding the controller alive.
    cell->setPhoneBlock([weak](const std::string& phone) {
        if (auto self = std::static_pointer_cast<MessageTableViewController>(weak.lock()))
            self->dialPhone(phone);
    });
    return cell;
}

double MessageTableViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return kContactsRowHeight;
}

double MessageTableViewController::heightForHeaderInSection(TableView&, int section)
{
    return section == kTeachersSection ? kTeachersHeaderHeight : kGardenHeaderHeight;
}

double MessageTableViewController::heightForFooterInSection(TableView&, int)
{
    return 0;
}

std::shared_ptr<platform::ui::View> MessageTableViewController::viewForHeaderInSection(TableView&, int section)
{
    const double width = view()->bounds().width();
    if (section != kTeachersSection) {
        auto blank = platform::ui::Label::make(platform::Rect{0, 0, width, kGardenHeaderHeight});
        blank->setBackgroundColor(platform::Color::clear());
        return blank;
    }
    auto header = platform::ui::Label::make(platform::Rect{0, 0, width, kTeachersHeaderHeight});
    header->setText(kClassContactsHeader);
    header->setFont(platform::Font::systemFont(14));
    header->setTextColor(colorWithHexString("#999999").value_or(platform::Color::gray(0.6)));
    header->setBackgroundColor(platform::Color::clear());
    return header;
}

void MessageTableViewController::didSelectRowAtIndexPath(TableView&, IndexPath path)
{
    // Only the service row dials when tapped as a whole; a tap on a teacher's row does nothing
    // here, because those calls go through the cell's phone block.
    if (path.section != kTeachersSection)
        dialPhone(kCustomerServicePhone);
}

}
