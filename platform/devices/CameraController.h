#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The camera screen. This machine has no camera: it is unavailable unless a fixture image is
// given (tests, demos), and then taking a picture hands back that image.
class CameraController : public ui::ViewController {
public:
    static std::shared_ptr<CameraController> make();
    std::string className() const override { return "CameraController"; }

    void setFixtureImage(std::shared_ptr<const Image> image) { m_fixture = std::move(image); }
    bool isAvailable() const { return m_fixture != nullptr; }
    // "unavailable" or "ready".
    std::string status() const { return isAvailable() ? "ready" : "unavailable"; }

    std::function<void(std::shared_ptr<const Image>)> onPicture;
    std::function<void()> onUnavailable;
    std::function<void()> onCancel;

    // Answers whether a picture was taken.
    bool takePicture();
    void cancel();

private:
    std::shared_ptr<const Image> m_fixture;
};

}
