#pragma once

namespace vq {

// Told which of the retired image bar's four tabs was touched (0 to 3).
class TabbarViewDelegate {
public:
    virtual ~TabbarViewDelegate() = default;
    virtual void touchBtnAtIndex(long index) = 0;
};

}
