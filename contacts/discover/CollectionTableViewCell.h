#pragma once

#include "contacts/discover/CollectionModel.h"
#include "contacts/discover/CollectionUrlView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>

namespace vq {

// The richer collections row: a round picture, the source, how long ago, and for a web page its
// link view. No screen of this client shows it.
class CollectionTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "CollectionTableViewCell";

    CollectionTableViewCell();
    static std::shared_ptr<CollectionTableViewCell> cellWithTableView(platform::ui::TableView& tableView);
    std::string className() const override { return "CollectionTableViewCell"; }

    const std::optional<CollectionModel>& collectionModel() const { return m_collectionModel; }
    void setCollectionModel(const CollectionModel& model);
    // Sizes the link area to its view (none when hidden) and answers the row's height: that plus 50.
    double cellHight();

    const std::shared_ptr<platform::ui::ImageView>& My_imageView() const { return m_imageView; }
    const std::shared_ptr<platform::ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::ui::ImageView>& typeImageView() const { return m_typeImageView; }
    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::ui::View>& bigView() const { return m_bigView; }
    const std::shared_ptr<CollectionUrlView>& collectionUrlView() const { return m_collectionUrlView; }

private:
    std::optional<CollectionModel> m_collectionModel;
    std::shared_ptr<platform::ui::ImageView> m_imageView;
    std::shared_ptr<platform::ui::Label> m_nameLabel;
    std::shared_ptr<platform::ui::ImageView> m_typeImageView;
    std::shared_ptr<platform::ui::Label> m_timeLabel;
    std::shared_ptr<platform::ui::View> m_bigView;
    std::shared_ptr<CollectionUrlView> m_collectionUrlView;
};

}
