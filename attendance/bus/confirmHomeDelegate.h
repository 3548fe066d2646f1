#pragma once

namespace vq {

// What the timeline cell's confirm button calls: the parent says the child has arrived home.
class confirmHomeDelegate {
public:
    virtual ~confirmHomeDelegate() = default;
    virtual void confirmHome() = 0;
};

}
