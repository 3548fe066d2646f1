#include "classcircle/FirstViewController.h"

#include "classcircle/ClassNewsDetailListTableViewController.h"
#include "classcircle/ClassNewsGeTuiVIew.h"
#include "classcircle/Keys.h"
#include "classcircle/MomentAddresses.h"
#include "classcircle/MomentScreen.h"
#include "core/push/DBBusinessUtil.h"
#include "core/push/GeTuiResultModel.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/LeadingInteger.h"
#include "platform/foundation/WeakAction.h"
#include "platform/json/JsonMapper.h"
#include "platform/ui/NavigationController.h"
#include "ui/ColorHex.h"
#include "ui/ImageNamed.h"

#include <cstdio>

#include <algorithm>

namespace vq {

namespace {

constexpr const char* kServiceClassCircle = "1";
constexpr const char* kOperateNewMoments = "1";
constexpr const char* kOperateNotices = "2";
constexpr const char* kOperateInteractions = "3";
constexpr double kNoticeBarHeight = 50;

platform::Color pushHex(const char* text)
{
    return colorWithHexString(text).value_or(platform::Color::white());
}

std::string pushText(const char* format, long count)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, count);
    return buffer;
}

}

void FirstViewController::buildCheckLabel()
{
    const double width = MomentScreen::width();
    m_checkLabel = platform::ui::Label::make(platform::Rect{0, 64, width, kNoticeBarHeight});
    m_checkLabel->setBackgroundColor(pushHex("fff1dc"));
    m_checkLabel->setTextColor(pushHex("c98645"));
    m_checkLabel->setFont(platform::Font::systemFont(16));
    m_checkLabel->setTextAlignment(platform::TextAlignment::Center);
    m_checkLabel->setUserInteractionEnabled(true);
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_checkLabel->addGestureRecognizer(platform::ui::TapGestureRecognizer::make(platform::weakAction(weak, &FirstViewController::checkLabelTap)));
    view()->addSubview(m_checkLabel);
}

void FirstViewController::refreshClassNewsTableview()
{
    std::vector<platform::Json> moments, notices, interactions;
    for (const auto& row : DBBusinessUtil::getGeTuiInfoByServiceType(kServiceClassCircle, std::nullopt)) {
        if (!row.itemResult || !row.itemResult->is_object())
            continue;
        switch (leadingInteger(platform::json::memberText(*row.itemResult, "operate_type").value_or(""))) {
        case 1:
            moments.push_back(*row.itemResult);
            break;
        case 2:
            notices.push_back(*row.itemResult);
            break;
        case 3:
            interactions.push_back(*row.itemResult);
            break;
        default:
            break;
        }
    }
    if (!interactions.empty())
        geTuiMsg(interactions);
    if (!moments.empty())
        geTuiReleaseInformationMsg(moments);
    if (!notices.empty())
        showNoticeBar(notices.size());
    if (!m_cellList->empty())
        calculateHeight(*m_cellList);
}

void FirstViewController::geTuiMsg(const std::vector<platform::Json>& messages)
{
    m_GeTuiArray = messages;
    setBannerHeader();
    tabBarItem()->setBadgeValue(pushText("%ld", static_cast<long>(m_GeTuiArray.size())));
    updateVisibleClassNews();
}

void FirstViewController::setBannerHeader()
{
    if (!m_table || m_GeTuiArray.empty())
        return;
    auto banner = ClassNewsGeTuiVIew::initWithNibname("ClassNewsGeTuiView");
    banner->setMyDelegate(std::static_pointer_cast<FirstViewController>(shared_from_this()));
    banner->setFrame({0, 0, MomentScreen::width(), ClassNewsGeTuiVIew::kBannerHeight});
    const auto& last = m_GeTuiArray.back();
    const auto name = platform::json::memberText(last, "operator_name");
    banner->stateView->placehodlerImage = imageWithName(name);
    banner->stateView->setImageUrl(fullPhotoAddress(platform::json::memberText(last, "operator_avatar").value_or("")));
    banner->stateView->label->setText(pushText(kTextNewMessagesFormat, static_cast<long>(m_GeTuiArray.size())));
    banner->stateView->label->setTextColor(platform::Color::white());
    m_table->setTableHeaderView(banner);
}

void FirstViewController::updateVisibleClassNews()
{
    if (!m_table || m_GeTuiArray.empty() || m_table->visibleCells().empty())
        return;
    std::vector<GeTuiResultModel> messages;
    for (const auto& json : m_GeTuiArray)
        messages.push_back(platform::json::mapObject<GeTuiResultModel>(json));
    for (const auto& path : m_table->indexPathsForVisibleRows()) {
        const auto entry = entryAt(path.section);
        if (!entry || entry->isUnsent())
            continue;
        for (const auto& message : messages) {
            if (message.item_id != entry->moment_id)
                continue;
            // Each sender once: the same person's messages and later refreshes add nobody new.
            const bool named = std::any_of(entry->thumbups.begin(), entry->thumbups.end(),
                [&](const ThumbupsModel& given) { return given.user_id && given.user_id == message.operator_id; });
            if (named)
                continue;
            ThumbupsModel thumbup;
            thumbup.user_avatar = message.operator_avatar;
            thumbup.user_display_name = message.operator_name;
            thumbup.user_id = message.operator_id;
            entry->thumbups.push_back(thumbup);
        }
    }
    m_table->reloadData();
}

void FirstViewController::geTuiReleaseInformationMsg(const std::vector<platform::Json>& messages)
{
    m_InformationArray.clear();
    for (const auto& json : messages)
        m_InformationArray.push_back(platform::json::mapObject<GeTuiResultModel>(json));
    if (!m_GeTuiArray.empty()) {
        tabBarItem()->setBadgeValue(pushText("%ld", static_cast<long>(m_GeTuiArray.size())));
        return;
    }
    const auto newest = XGRKTBTool::sharedRKTBManager().getLastObjFromTable(kTableClassNews);
    if (!newest) {
        tabBarItem()->setBadgeValue(std::string());
        return;
    }
    // Positions are compared as text, as the server's own order goes.
    const std::string cached = newest->position.value_or("");
    const std::string announced = m_InformationArray.back().pos.value_or("");
    tabBarItem()->setBadgeValue(cached < announced ? std::string() : std::string(kBadgeHidden));
}

void FirstViewController::showNoticeBar(std::size_t count)
{
    if (!m_checkLabel || !m_table)
        return;
    m_checkLabel->setHidden(false);
    m_checkLabel->setText(pushText(kTextNewNoticesFormat, static_cast<long>(count)));
    m_table->setFrame({0, 114, view()->bounds().size.width, view()->bounds().size.height - kNoticeBarHeight});
    m_table->reloadData();
}

void FirstViewController::checkLabelTap()
{
    DBBusinessUtil::clearGeTuiInfoByServiceType(kServiceClassCircle, std::string(kOperateNotices));
    m_checkLabel->setHidden(true);
    m_table->setFrame({0, 64, MomentScreen::width(), MomentScreen::height() - 64});
    m_labelType = "2";
    m_menu->classHeadButton()->setTitle(std::string(kTitleNotices));
    GetClassNewsListInterface interface;
    interface.init();
    interface.count = std::string();
    interface.label_type = "2";
    headerWithRefreshing(interface);
}

void FirstViewController::XGStateViewClike(platform::ui::GestureRecognizer&)
{
    auto list = ClassNewsDetailListTableViewController::make();
    list->setGeTuiArray(m_GeTuiArray);
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
    DBBusinessUtil::clearGeTuiInfoByServiceType(kServiceClassCircle, std::string(kOperateInteractions));
    tabBarItem()->setBadgeValue(m_InformationArray.empty() ? std::string(kBadgeHidden) : std::string());
    m_GeTuiArray.clear();
}

void FirstViewController::clearNewMomentsBeforePullDown()
{
    if (m_InformationArray.empty())
        return;
    m_InformationArray.clear();
    DBBusinessUtil::clearGeTuiInfoByServiceType(kServiceClassCircle, std::string(kOperateNewMoments));
}

}
