/*
 * Registers a factory under the safety-bus storyboard name, so the registry can make the screen by
 * name.
 */
#include "attendance/bus/BusScreens.h"

#include "attendance/bus/Keys.h"
#include "attendance/bus/SafetySbusViewController.h"
#include "platform/ui/ScreenRegistry.h"

namespace vq {

void registerBusScreens()
{
    platform::ui::ScreenRegistry::shared().registerStoryboard(kStoryboardSafetyBus, [] { return SafetySbusViewController::make(); });
}

}
