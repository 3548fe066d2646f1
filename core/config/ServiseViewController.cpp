/*
 * Builds the screen in one step, with title and address set before the caller receives it.
 */
#include "core/config/ServiseViewController.h"

namespace vq {

std::shared_ptr<ServiseViewController> ServiseViewController::make(std::string title, std::string address)
{
    auto controller = std::make_shared<ServiseViewController>();
    controller->setTitle(std::move(title));
    controller->m_address = std::move(address);
    return controller;
}

}
