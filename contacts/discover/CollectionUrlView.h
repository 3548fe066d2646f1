#pragma once

#include "contacts/discover/CollectionModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace vq {

// The link part of the richer collections row: the page's cover and its title beside it. No
// screen of this client shows it.
class CollectionUrlView : public platform::ui::View {
public:
    explicit CollectionUrlView(const platform::Rect& frame = {});
    static std::shared_ptr<CollectionUrlView> make(const platform::Rect& frame = {});
    std::string className() const override { return "CollectionUrlView"; }

    const std::optional<CollectionModel>& collectionModel() const { return m_collectionModel; }
    void setCollectionModel(const CollectionModel& model);

    const std::shared_ptr<platform::ui::ImageView>& coverImage() const { return m_coverImage; }
    const std::shared_ptr<platform::ui::Label>& contentLabel() const { return m_contentLabel; }

    // Lays the view out and answers its height: the taller of the cover and the title, plus 30.
    double getUrlViewHight();
    void layoutSubviews() override;

private:
    std::optional<CollectionModel> m_collectionModel;
    std::shared_ptr<platform::ui::ImageView> m_coverImage;
    std::shared_ptr<platform::ui::Label> m_contentLabel;
};

}
