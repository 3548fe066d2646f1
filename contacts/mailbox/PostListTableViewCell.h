#pragma once

#include "contacts/mailbox/PostBoxModels.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "kit/CustomImageView.h"

#include <memory>
#include <optional>

namespace vq {

// One post of the mailbox: the writer (or "匿名"), the class, the time and the whole text,
// wrapped by words at the screen's width - 80.
class PostListTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr double kContentFontSize = 15;
    static constexpr double kContentMargin = 80;
    static constexpr double kChromeHeight = 88;

    explicit PostListTableViewCell(std::string reuseIdentifier);
    static std::shared_ptr<PostListTableViewCell> cellWithTableView(platform::ui::TableView& table);
    std::string className() const override { return "PostListTableViewCell"; }

    const std::optional<PostBoxItemModel>& model() const { return m_model; }
    void setModel(const PostBoxItemModel& model);

    const std::shared_ptr<CustomImageView>& avatar() const { return m_avatar; }
    const std::shared_ptr<platform::ui::Label>& username() const { return m_username; }
    const std::shared_ptr<platform::ui::Label>& classNameLabel() const { return m_className; }
    const std::shared_ptr<platform::ui::Label>& content() const { return m_content; }
    const std::shared_ptr<platform::ui::Label>& time() const { return m_time; }

    void layoutSubviews() override;

private:
    void awakeFromNib();

    std::optional<PostBoxItemModel> m_model;
    std::shared_ptr<CustomImageView> m_avatar;
    std::shared_ptr<platform::ui::Label> m_username;
    std::shared_ptr<platform::ui::Label> m_className;
    std::shared_ptr<platform::ui::Label> m_content;
    std::shared_ptr<platform::ui::Label> m_time;
};

}
