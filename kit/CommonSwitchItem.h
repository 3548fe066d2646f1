#pragma once

#include "kit/CommonItem.h"

namespace vq {

// A row with a switch; the switch's state lives in user defaults under the title.
class CommonSwitchItem : public CommonItem {
public:
    // Not read by the cell: the stored flag decides.
    bool isOpen() const { return m_open; }
    void setOpen(bool open) { m_open = open; }

private:
    bool m_open = false;
};

}
