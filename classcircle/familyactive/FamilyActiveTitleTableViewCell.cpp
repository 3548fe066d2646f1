#include "classcircle/familyactive/FamilyActiveTitleTableViewCell.h"

#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/Keys.h"
#include "ui/ImageNamed.h"

namespace vq {

FamilyActiveTitleTableViewCell::FamilyActiveTitleTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Subtitle, reuseIdentifier)
{
}

std::shared_ptr<FamilyActiveTitleTableViewCell> FamilyActiveTitleTableViewCell::cellWithTableView(platform::ui::TableView& table)
{
    if (auto cell = std::dynamic_pointer_cast<FamilyActiveTitleTableViewCell>(table.dequeueReusableCell(kCellFamilyActiveTitle)))
        return cell;
    auto cell = std::make_shared<FamilyActiveTitleTableViewCell>(kCellFamilyActiveTitle);
    cell->setBackgroundColor(platform::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    cell->setupView();
    return cell;
}

void FamilyActiveTitleTableViewCell::setupView()
{
    m_activeLabel = familyLabel(17, kColorTitle, kTextThisActivity);
    m_contentLabel = familyLabel(14, kColorContent);
    m_contentLabel->setNumberOfLines(0);
    m_courseLabel = familyLabel(17, kColorTitle, kTextThisCourse);
    m_courseBtn = platform::ui::Button::make();
    m_courseBtn->setImage(imageWithName(std::string(kImageLink)));
    m_courseBtn->setTitleColor(familyColor(kColorLink));
    m_courseBtn->titleLabel()->setFont(platform::Font::systemFont(17));
    m_courseBtn->titleLabel()->setNumberOfLines(0);
    m_courseBtn->setTitleEdgeInsets({0, 6, 0, 0});
    m_courseBtn->setContentHorizontalAlignment(platform::ui::Control::HorizontalAlignment::Left);
    std::weak_ptr<FamilyActiveTitleTableViewCell> weak = std::static_pointer_cast<FamilyActiveTitleTableViewCell>(shared_from_this());
    m_courseBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->courseBtnClick();
    });
    m_bgView = platform::ui::View::make();
    m_bgView->setBackgroundColor(familyColor(kColorBackground));
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{m_activeLabel, m_contentLabel,
             m_courseLabel, m_courseBtn, m_bgView})
        contentView()->addSubview(part);
}

void FamilyActiveTitleTableViewCell::setFamilyDetailFrame(const FamilyDetailFrame& frame)
{
    m_frame = frame;
    const auto& record = m_frame.activeModel();
    m_activeLabel->setFrame(m_frame.activeLabelF);
    m_contentLabel->setText(record.content.value_or(""));
    m_contentLabel->setFrame(m_frame.contentLabelF);
    const bool hasCourse = record.hasCourse();
    m_courseLabel->setHidden(!hasCourse);
    m_courseBtn->setHidden(!hasCourse);
    if (hasCourse) {
        m_courseLabel->setFrame(m_frame.courseLabelF);
        m_courseBtn->setTitle((*record.courses)[0].title.value_or(""));
        m_courseBtn->setFrame(m_frame.courseBtnF);
    }
    m_bgView->setFrame(m_frame.bgViewF);
}

void FamilyActiveTitleTableViewCell::courseBtnClick()
{
    if (m_linkBlock)
        m_linkBlock(m_frame.activeModel());
}

}
