#pragma once

#include "contacts/contactbook/HomeContactModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "kit/CustomImageView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq {

// One teacher of the contacts tab: avatar, name and a call button that hands the teacher's
// number to `phoneBlock`. Thin lines at the top and bottom edges are hidden until the screen
// shows them.
class AddressTableViewCell : public platform::ui::TableViewCell {
public:
    using PhoneBlock = std::function<void(const std::string& phone)>;

    explicit AddressTableViewCell(std::string reuseIdentifier);
    static std::shared_ptr<AddressTableViewCell> initWithNibname(const std::string& name);
    std::string className() const override { return "AddressTableViewCell"; }

    const std::optional<LeaderAddressBookModel>& leaderAddressModel() const { return m_leaderAddressModel; }
    void setLeaderAddressModel(const LeaderAddressBookModel& model);
    void setPhoneBlock(PhoneBlock block) { m_phoneBlock = std::move(block); }
    // Calls phoneBlock with the teacher's number; nothing without a block or a teacher.
    void phoneClick();
    // Whether the table's line under this row shows; decided for each row anew.
    void setSeparatorShown(bool shown);

    const std::shared_ptr<CustomImageView>& iconView() const { return m_iconView; }
    const std::shared_ptr<platform::ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::ui::Button>& phoneBtn() const { return m_phoneBtn; }
    const std::shared_ptr<platform::ui::View>& topSeparatorStyle() const { return m_topSeparatorStyle; }
    const std::shared_ptr<platform::ui::View>& botomSeparatorStyle() const { return m_botomSeparatorStyle; }

    void layoutSubviews() override;

private:
    void awakeFromNib();

    std::optional<LeaderAddressBookModel> m_leaderAddressModel;
    PhoneBlock m_phoneBlock;
    bool m_separatorShown = true;
    std::shared_ptr<CustomImageView> m_iconView;
    std::shared_ptr<platform::ui::Label> m_nameLabel;
    std::shared_ptr<platform::ui::Button> m_phoneBtn;
    std::shared_ptr<platform::ui::View> m_topSeparatorStyle;
    std::shared_ptr<platform::ui::View> m_botomSeparatorStyle;
};

}
