#pragma once

#include "contacts/contactbook/HomeContactModels.h"
#include "contacts/contactbook/ZQCommentRichTextView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// One teacher record of the contact book: the behaviour type's icon, the whole text, the time it
// was published and the record's comments under it.
class HomeContactTagTableViewCell : public platform::ui::TableViewCell, public ZQCommentRichTextViewDelegate {
public:
    explicit HomeContactTagTableViewCell(std::string reuseIdentifier);
    static std::shared_ptr<HomeContactTagTableViewCell> initWithNibname(const std::string& name);
    std::string className() const override { return "HomeContactTagTableViewCell"; }

    const std::optional<HomeContact>& homeContact() const { return m_homeContact; }
    void setHomeContact(const HomeContact& record);
    // The text's lines (one at least), one line of time, 30 points of margins and the comments.
    static double calculateCellHeight(const HomeContact& record);
    // The icon of a behaviour type ("1" to "5"); none for any other.
    static std::optional<std::string> behaviourImageName(const std::optional<std::string>& behaviourType);
    // "<first five characters of the time> 发布"; a shorter time is taken whole.
    static std::string publishedText(const std::optional<std::string>& createdTime);

    const std::shared_ptr<platform::ui::ImageView>& tagImage() const { return m_tagImage; }
    const std::shared_ptr<platform::ui::Label>& improveLab() const { return m_improveLab; }
    const std::shared_ptr<platform::ui::Label>& dateLab() const { return m_dateLab; }
    const std::shared_ptr<platform::ui::Button>& commentButton() const { return m_commentButton; }
    const std::shared_ptr<ZQCommentRichTextView>& richTextView() const { return m_richTextView; }

    void didCommentClicked() override {}
    void didSelectCommentAtIndexPath(platform::ui::IndexPath) override {}
    // Reloads the nearest table around the cell.
    void delCommentFinished() override;
    void didReSendClicked(platform::ui::IndexPath) override {}

    void layoutSubviews() override;

private:
    void initView();

    std::optional<HomeContact> m_homeContact;
    double m_textWidth = 0;
    std::shared_ptr<platform::ui::ImageView> m_tagImage;
    std::shared_ptr<platform::ui::Label> m_improveLab;
    std::shared_ptr<platform::ui::Label> m_dateLab;
    std::shared_ptr<platform::ui::Button> m_commentButton;
    std::shared_ptr<platform::ui::View> m_splitLine;
    std::shared_ptr<ZQCommentRichTextView> m_richTextView;
};

}
