#pragma once

#include "contacts/contactbook/HomeContactModels.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "kit/CustomImageView.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// One comment under a contact-book record: avatar, text, name, relative time and, while it is
// sending or after it failed, a turning spinner or a resend icon. It takes no touches: only the
// comment's teacher-side author could act on it, and no teacher signs in here.
class ZQCommentTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr double kMinimumHeight = 60;

    explicit ZQCommentTableViewCell(std::string reuseIdentifier);
    ~ZQCommentTableViewCell() override;
    static std::shared_ptr<ZQCommentTableViewCell> initWithNibname(const std::string& name);
    std::string className() const override { return "ZQCommentTableViewCell"; }

    const std::optional<HomeContactTagCommentModel>& commentModel() const { return m_commentModel; }
    void setContactCommentModel(const HomeContactTagCommentModel& comment);
    static double calculateCommentHeight(const HomeContactTagCommentModel& comment);
    // Applies the current comment's send state again.
    void reSendRefresh();
    // One more quarter turn of the spinner, then the next while the comment is still sending.
    void rotateImageView();
    bool isSpinning() const { return m_spinning; }

    const std::shared_ptr<CustomImageView>& avatarImage() const { return m_avatarImage; }
    const std::shared_ptr<platform::ui::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<platform::ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::ui::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<platform::ui::ImageView>& sendingStatus() const { return m_sendingStatus; }
    const std::shared_ptr<platform::ui::ImageView>& resendBtn() const { return m_resendBtn; }

    void layoutSubviews() override;

private:
    void initView();
    void applySendState();

    std::optional<HomeContactTagCommentModel> m_commentModel;
    double m_nameWidth = 40;
    bool m_spinning = false;
    std::shared_ptr<CustomImageView> m_avatarImage;
    std::shared_ptr<platform::ui::Label> m_contentLabel;
    std::shared_ptr<platform::ui::Label> m_nameLabel;
    std::shared_ptr<platform::ui::Label> m_dateLabel;
    std::shared_ptr<platform::ui::ImageView> m_sendingStatus;
    std::shared_ptr<platform::ui::ImageView> m_resendBtn;
    std::shared_ptr<platform::ui::View> m_splitLine;
};

}
