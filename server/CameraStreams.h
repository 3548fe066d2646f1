#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vq::server {

// The stand-in cameras' pictures: for each camera, a few seconds of a test picture (colour
// bars, the camera's name, a running clock, a moving block) encoded once with libavcodec (H.264,
// MPEG-2 video where no H.264 encoder is installed) and cut into one-second MPEG-TS segments,
// each starting with a key frame. Encoded on first use and kept for the whole process. Any thread.
class CameraStreams {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;
    static constexpr int kFramesPerSecond = 10;
    static constexpr std::size_t kLoopSegments = 4;
    static constexpr double kSegmentSeconds = 1.0;

    struct Loop {
        std::vector<std::string> segments;
    };

    // Null when the encoder failed.
    static std::shared_ptr<const Loop> loop(const std::string& cameraLabel);
    // The loop's first picture as JPEG (drawn alone: a list of covers encodes no video).
    static std::string coverJpeg(const std::string& cameraLabel);

    // Where the colour bars stand in a picture, left to right, as RGB.
    static std::vector<unsigned> barColours();
};

}
