/*
 * Builds a cell around a content view that is resized to the cell's bounds at layout.
 * attachParts() runs from make(), on a change of superview and at layout, so a cell created
 * without make() still gets its content view later.
 */
#include "platform/ui/CollectionViewCell.h"

namespace platform::ui {

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : View(frame)
    , m_contentView(View::make({{0, 0}, frame.size}))
{
}

std::shared_ptr<CollectionViewCell> CollectionViewCell::make(const Rect& frame)
{
    auto cell = std::make_shared<CollectionViewCell>(frame);
    cell->attachParts();
    return cell;
}

void CollectionViewCell::attachParts()
{
    // Only once owned by a shared_ptr: a superview is held weakly.
    if (!weak_from_this().expired() && m_contentView->superview().get() != this)
        insertSubview(m_contentView, 0);
}

void CollectionViewCell::didMoveToSuperview()
{
    attachParts();
}

void CollectionViewCell::layoutSubviews()
{
    attachParts();
    m_contentView->setFrame(bounds());
}

}
