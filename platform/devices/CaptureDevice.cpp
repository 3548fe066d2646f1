#include "platform/devices/CaptureDevice.h"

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
    std::lock_guard lock(g_captureDeviceMutex);
    return installedDevice();
}

void CaptureDevice::setDefaultDevice(std::shared_ptr<FrameSource> device)
{
    std::lock_guard lock(g_captureDeviceMutex);
    installedDevice() = std::move(device);
}

}
