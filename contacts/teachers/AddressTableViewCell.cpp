#include "contacts/teachers/AddressTableViewCell.h"

#include "contacts/contactbook/ImageAddress.h"
#include "contacts/teachers/Keys.h"
#include "platform/foundation/WeakAction.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"
#include "kit/QXWebCache.h"

namespace vq {

namespace {

constexpr double kAddressAvatarSide = 40;
constexpr double kAddressInset = 15;
constexpr double kAddressButtonSide = 44;
constexpr double kAddressLineHeight = 0.5;

}

AddressTableViewCell::AddressTableViewCell(std::string reuseIdentifier)
    : TableViewCell(Style::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<AddressTableViewCell> AddressTableViewCell::initWithNibname(const std::string& name)
{
    auto cell = std::make_shared<AddressTableViewCell>(name);
    cell->awakeFromNib();
    return cell;
}

void AddressTableViewCell::awakeFromNib()
{
    setBackgroundColor(platform::Color::white());
    m_iconView = CustomImageView::make();
    m_nameLabel = platform::ui::Label::make(std::string(), platform::Font::systemFont(16));
    m_nameLabel->setTextColor(colorWithHexString("#333333").value_or(platform::Color::black()));
    m_phoneBtn = platform::ui::Button::make();
    m_phoneBtn->setImage(imageWithName(std::string(kImagePhoneButton)));
    std::weak_ptr<platform::ui::View> weak = weak_from_this();
    m_phoneBtn->addTarget(platform::ui::Control::TouchUpInside, platform::weakAction(weak, &AddressTableViewCell::phoneClick));
    const auto lineColor = colorWithHexString("#dcdcdc").value_or(platform::Color::gray(0.86));
    m_topSeparatorStyle = platform::ui::View::make();
    m_botomSeparatorStyle = platform::ui::View::make();
    for (const auto& line : {m_topSeparatorStyle, m_botomSeparatorStyle}) {
        line->setBackgroundColor(lineColor);
        line->setHidden(true);
    }
    for (const std::shared_ptr<platform::ui::View>& part :
         {std::shared_ptr<platform::ui::View>(m_iconView), std::shared_ptr<platform::ui::View>(m_nameLabel),
             std::shared_ptr<platform::ui::View>(m_phoneBtn), m_topSeparatorStyle, m_botomSeparatorStyle})
        contentView()->addSubview(part);
}

void AddressTableViewCell::setLeaderAddressModel(const LeaderAddressBookModel& model)
{
    m_leaderAddressModel = model;
    m_nameLabel->setText(model.user_display_name.value_or(""));
    setImageURLStr(m_iconView, imageServerAddress(model.user_avatar), imageWithName(model.user_display_name));
}

void AddressTableViewCell::phoneClick()
{
    if (!m_phoneBlock || !m_leaderAddressModel)
        return;
    m_phoneBlock(m_leaderAddressModel->phone.value_or(""));
}

void AddressTableViewCell::setSeparatorShown(bool shown)
{
    m_separatorShown = shown;
    setNeedsLayout();
}

void AddressTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_separatorShown)
        separatorView()->setHidden(true);
    const auto size = contentView()->bounds().size;
    m_iconView->setFrame({kAddressInset, (size.height - kAddressAvatarSide) / 2, kAddressAvatarSide, kAddressAvatarSide});
    m_phoneBtn->setFrame({size.width - kAddressInset - kAddressButtonSide, (size.height - kAddressButtonSide) / 2,
        kAddressButtonSide, kAddressButtonSide});
    const double nameX = kAddressInset * 2 + kAddressAvatarSide;
    m_nameLabel->setFrame({nameX, (size.height - 22) / 2, m_phoneBtn->frame().x() - nameX - kAddressInset, 22});
    m_topSeparatorStyle->setFrame({0, 0, size.width, kAddressLineHeight});
    m_botomSeparatorStyle->setFrame({0, size.height - kAddressLineHeight, size.width, kAddressLineHeight});
}

}
