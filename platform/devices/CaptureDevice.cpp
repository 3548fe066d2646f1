/*
 * Chooses the source frames come from: an installed device wins, otherwise each call looks for a
 * webcam afresh and wraps it in a new source.
 */
#include "platform/devices/CaptureDevice.h"

#include "platform/devices/WebcamFrameSource.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_captureDeviceMutex;

std::shared_ptr<FrameSource>& installedDevice()
{
    static std::shared_ptr<FrameSource> device;
    return device;
}

}

std::shared_ptr<FrameSource> CaptureDevice::defaultDevice()
{
    {
        std::lock_guard lock(g_captureDeviceMutex);
        if (installedDevice())
            return installedDevice();
    }
    // Done after the lock is released, so the search does not hold up setDefaultDevice.
    const auto webcam = WebcamFrameSource::firstDevice();
    return webcam ? std::make_shared<WebcamFrameSource>(*webcam) : nullptr;
}

void CaptureDevice::setDefaultDevice(std::shared_ptr<FrameSource> device)
{
    std::lock_guard lock(g_captureDeviceMutex);
    installedDevice() = std::move(device);
}

}
