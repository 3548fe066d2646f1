#pragma once

#include "kit/CommonGroup.h"

namespace vq {

// A single-choice section: the check item at the selected index shows its mark.
class CommonCheckGroup : public CommonGroup {
public:
    long currentSelectedIndex() const { return m_currentSelectedIndex; }
    // From 0 to the item count (the count clears every mark); other indexes are kept but mark
    // nothing.
    void setCurrentSelectedIndex(long index);
    // Applies the kept index to the new items.
    void setItems(std::vector<std::shared_ptr<CommonItem>> items) override;

private:
    long m_currentSelectedIndex = 0;
};

}
