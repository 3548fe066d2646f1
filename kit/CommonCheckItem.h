#pragma once

#include "kit/CommonItem.h"

namespace vq {

// A row of a single-choice group: the check mark while shown.
class CommonCheckItem : public CommonItem {
public:
    bool isShow() const { return m_show; }
    void setShow(bool show) { m_show = show; }

private:
    bool m_show = false;
};

}
