#pragma once

namespace vq {

class QXPhotoView;

// What a photo page tells the browser.
class QXPhotoViewDelegate {
public:
    virtual ~QXPhotoViewDelegate() = default;
    virtual void photoViewImageFinishLoad(QXPhotoView&) {}
    // Sent while the photo shrinks back into its thumbnail.
    virtual void photoViewSingleTap(QXPhotoView&) {}
    // The photo is back in its thumbnail: the browser may go.
    virtual void photoViewDidEndZoom(QXPhotoView&) {}
};

}
