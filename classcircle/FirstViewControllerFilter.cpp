#include "classcircle/FirstViewController.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentScreen.h"
#include "core/util/Helpers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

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
    m_classHeadButton->setSelected(!m_classHeadButton->isSelected());
    if (!m_classHeadButton->isSelected()) {
        if (m_bgButton)
            m_bgButton->setHidden(true);
        if (m_popBox)
            m_popBox->setHidden(true);
        return;
    }
    auto window = platform::ui::Application::sharedApplication().keyWindow();
    if (m_bgButton)
        m_bgButton->removeFromSuperview();
    buildBackdrop();
    if (m_popBox)
        m_popBox->removeFromSuperview();
    m_popBox = MxlPopBox::initWithNibname("MxlPopBox");
    m_popBox->setFrame({(MomentScreen::width() - 150) / 2, 65, 150, 200});
    m_popBox->setMxlPopDelegate(std::static_pointer_cast<FirstViewController>(shared_from_this()));
    if (window)
        window->addSubview(m_popBox);
    m_bgButton->setHidden(false);
    m_popBox->setHidden(false);
}

void FirstViewController::bgclike()
{
    m_classHeadButton->setSelected(false);
    closePopBox();
}

void FirstViewController::closePopBox()
{
    if (m_popBox) {
        m_popBox->removeFromSuperview();
        m_popBox.reset();
    }
    if (m_bgButton)
        m_bgButton->setHidden(true);
}

void FirstViewController::MxlPopClike(platform::ui::Button& entry)
{
    chooseCategory(entry.tag());
}

void FirstViewController::chooseCategory(long tag)
{
    const Category* chosen = nullptr;
    for (const auto& category : kCategories)
        if (category.tag == tag)
            chosen = &category;
    if (!chosen)
        return;
    m_classHeadButton->setTitle(std::string(chosen->title));
    m_labelType = chosen->labelType;
    const ClassNewsList offline = tag == MxlPopBox::kAllTag ? *m_yuanshiArr
                                                            : ClassNewsBusiness::classNewsListFilter(*m_yuanshiArr, tag - 1000);
    m_footer->resetNoMoreData();
    if (networkIsReachable()) {
        GetClassNewsListInterface interface;
        interface.init();
        interface.count = std::string();
        interface.label_type = m_labelType;
        headerWithRefreshing(interface);
    } else {
        m_cellList = std::make_shared<ClassNewsList>(offline);
        m_table->reloadData();
    }
    m_table->scrollRectToVisible({0, 0, 1, 1}, false);
    closePopBox();
    m_classHeadButton->setSelected(false);
}

}
