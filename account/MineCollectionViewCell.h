/*
 * Declares the grid cell, which keeps a copy of the entry it shows and the views that display it.
 * A cell is created empty and shows an entry once setMineModel() is called.
 */
#pragma once

#include "account/MineModel.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>

namespace vq {

// One entry of the mine grid: icon, title, red dot, and the grid's lines.
class MineCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    // The default empty frame lets make() build a cell without a size; the parts get their places
    // at layout.
    explicit MineCollectionViewCell(const platform::Rect& frame = {});
    static std::shared_ptr<MineCollectionViewCell> make();
    std::string className() const override { return "MineCollectionViewCell"; }

    // Empty until the first setMineModel().
    const std::optional<MineModel>& mineModel() const { return m_mineModel; }
    void setMineModel(const MineModel& model);
    // The lines stay as drawn.
    void handleSeparateLine(int index, int totalCount);

    std::shared_ptr<platform::ui::ImageView> iconView() const { return m_iconView; }
    std::shared_ptr<platform::ui::Label> mineLabel() const { return m_mineLabel; }
    std::shared_ptr<platform::ui::View> redNode() const { return m_redNode; }

    void layoutSubviews() override;

private:
    std::optional<MineModel> m_mineModel;
    // The icon's side, used as both width and height. It is set once in the constructor and not
    // recalculated at layout.
    double m_iconViewConstraintW = 0;
    std::shared_ptr<platform::ui::ImageView> m_iconView;
    std::shared_ptr<platform::ui::Label> m_mineLabel;
    std::shared_ptr<platform::ui::View> m_redNode;
    std::shared_ptr<platform::ui::View> m_topLineVie;
    std::shared_ptr<platform::ui::View> m_rightLineVie;
    std::shared_ptr<platform::ui::View> m_bottomLineVie;
};

}
