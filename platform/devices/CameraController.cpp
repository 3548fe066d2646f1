/*
 * Answers each call through a callback: a picture request hands the fixture to onPicture or,
 * without one, calls onUnavailable; unset callbacks are skipped.
 */
#include "platform/devices/CameraController.h"

namespace platform {

std::shared_ptr<CameraController> CameraController::make()
{
    return std::make_shared<CameraController>();
}

bool CameraController::takePicture()
{
    if (!isAvailable()) {
        if (onUnavailable)
            onUnavailable();
        return false;
    }
    if (onPicture)
        onPicture(m_fixture);
    return true;
}

void CameraController::cancel()
{
    if (onCancel)
        onCancel();
}

}
