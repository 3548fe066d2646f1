/*
 * Declares a view that carries a content view, a selected flag and the reuse identifier its
 * collection writes when a factory creates it.
 */
#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform::ui {

// An item of a collection. Subclasses put their views into contentView().
class CollectionViewCell : public View {
public:
    explicit CollectionViewCell(const Rect& frame = {});
    static std::shared_ptr<CollectionViewCell> make(const Rect& frame = {});
    std::string className() const override { return "CollectionViewCell"; }

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    bool isSelected() const { return m_selected; }
    // Stores the flag without asking for a redraw; an override that changes the look should still
    // call this so isSelected() stays right.
    virtual void setSelected(bool selected) { m_selected = selected; }
    // Clears the flag directly, so an overridden setSelected() does not run here.
    virtual void prepareForReuse() { m_selected = false; }

    void layoutSubviews() override;

protected:
    void didMoveToSuperview() override;

private:
    friend class CollectionView;
    void attachParts();

    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    bool m_selected = false;
};

}
