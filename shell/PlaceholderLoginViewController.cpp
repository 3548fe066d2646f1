/*
 * Loading the view stops the re-login observer and destruction starts it again. A screen whose
 * view never loads still calls the start when destroyed, with no stop before it.
 */
#include "shell/PlaceholderLoginViewController.h"

#include "core/Keys.h"
#include "shell/ChooseViewController.h"

namespace vq {

PlaceholderLoginViewController::PlaceholderLoginViewController() : PlaceholderViewController(kStoryboardLogin.name()) {}

PlaceholderLoginViewController::~PlaceholderLoginViewController()
{
    ChooseViewController::startObserverForRelogin();
}

std::shared_ptr<PlaceholderLoginViewController> PlaceholderLoginViewController::make()
{
    return std::make_shared<PlaceholderLoginViewController>();
}

void PlaceholderLoginViewController::viewDidLoad()
{
    ChooseViewController::stopObserverForRelogin();
}

}
