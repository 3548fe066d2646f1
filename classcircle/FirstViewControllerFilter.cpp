/*
 * Switches the feed to the category picked in the pop box and passes the box's button taps on to
 * the menu. The title and the feed's label type change first. Then the list comes either from the
 * server through headerWithRefreshing or, offline, from filtered entries the feed already holds.
 */
#include "classcircle/FirstViewController.h"

#include "classcircle/Keys.h"
#include "classcircle/MxlPopBox.h"
#include "core/util/Helpers.h"

namespace vq {

namespace {

struct Category {
    long tag;
    const char* title;
    const char* labelType;
};

constexpr Category kCategories[] = {
    {MxlPopBox::kMomentsTag, kTitleMoments, "1"},
    {MxlPopBox::kNoticesTag, kTitleNotices, "2"},
    {MxlPopBox::kCoursePlansTag, kTitleCoursePlans, "3"},
    {MxlPopBox::kMenusTag, kTitleMenus, "4"},
    {MxlPopBox::kAllTag, kTitleClassCircle, "0"},
};

}

void FirstViewController::classButtonClike()
{
    m_menu->classButtonClike();
}

void FirstViewController::bgclike()
{
    m_menu->bgclike();
}

// A tag missing from the table returns early, so title, feed and open box stay as they were.
void FirstViewController::chooseCategory(long tag)
{
    const Category* chosen = nullptr;
    for (const auto& category : kCategories)
        if (category.tag == tag)
            chosen = &category;
    if (!chosen)
        return;
    m_menu->classHeadButton()->setTitle(std::string(chosen->title));
    m_feed->setLabelType(chosen->labelType);
    const ClassNewsList offline = tag == MxlPopBox::kAllTag ? m_feed->yuanshiArr()
                                                            : ClassNewsBusiness::classNewsListFilter(m_feed->yuanshiArr(), tag - 1000);
    m_footer->resetNoMoreData();
    if (networkIsReachable()) {
        GetClassNewsListInterface interface;
        interface.init();
        interface.count = std::string();
        // Reads back the label type set above, so setLabelType has to run before the request is
        // built.
        interface.label_type = m_feed->label_Type();
        headerWithRefreshing(interface);
    } else {
        m_feed->showOffline(offline);
        m_table->reloadData();
    }
    m_table->scrollRectToVisible({0, 0, 1, 1}, false);
    m_menu->closePopBox();
    m_menu->classHeadButton()->setSelected(false);
}

}
