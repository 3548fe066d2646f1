#pragma once

namespace vq {

// A tab screen that reloads its content when its selected tab is tapped again (the discover page).
class RefreshablePage {
public:
    virtual ~RefreshablePage() = default;
    virtual void refresh() = 0;
};

}
