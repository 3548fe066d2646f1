/*
 * Hands the shared screen registry a factory for TemperatureController under kScreenTemperature,
 * so callers need only the key.
 */
#include "attendance/health/HealthScreens.h"

#include "attendance/health/Keys.h"
#include "attendance/health/TemperatureController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenKeys.h"

namespace vq {

void registerHealthScreens()
{
    platform::ui::ScreenRegistry::shared().registerStoryboard(kScreenTemperature, [] { return TemperatureController::make(); });
}

}
