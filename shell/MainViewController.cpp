/*
 * Makes a tab shell when its own view loads and puts the shell's view inside that view.
 */
#include "shell/MainViewController.h"

#include "platform/ui/View.h"
#include "shell/TabBarViewController.h"

namespace vq {

std::shared_ptr<MainViewController> MainViewController::make()
{
    return std::make_shared<MainViewController>();
}

void MainViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto shell = TabBarViewController::make();
    view()->addSubview(shell->view());
}

}
