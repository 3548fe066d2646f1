#pragma once

namespace vq {

// The video service of the media manager; it offers nothing yet.
class VideoServiceManager {};

}
