#pragma once

#include "contacts/discover/CollectionModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>

namespace vq {

// One row of the collections list: the cover, the title and how long ago it was collected.
class CollectionTableViewTextCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "CollectionTableViewTextCell";

    CollectionTableViewTextCell();
    // A reused cell of the table, else a new one.
    static std::shared_ptr<CollectionTableViewTextCell> cellWithTableView(platform::ui::TableView& tableView);
    std::string className() const override { return "CollectionTableViewTextCell"; }

    const std::optional<CollectionModel>& collectionModel() const { return m_collectionModel; }
    void setCollectionModel(const CollectionModel& model);

    const std::shared_ptr<platform::ui::ImageView>& My_imageView() const { return m_imageView; }
    const std::shared_ptr<platform::ui::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return m_timeLabel; }

    void layoutSubviews() override;

private:
    std::optional<CollectionModel> m_collectionModel;
    std::shared_ptr<platform::ui::ImageView> m_imageView;
    std::shared_ptr<platform::ui::Label> m_contentLabel;
    std::shared_ptr<platform::ui::Label> m_timeLabel;
};

}
