#pragma once

namespace vq {

struct ClassNewsModel;

// Told when a moment's single server photo has arrived and changed its photo-area height.
class ImageHeightDelegate {
public:
    virtual ~ImageHeightDelegate() = default;
    virtual void finishedImageHeight(const ClassNewsModel& record) = 0;
};

}
