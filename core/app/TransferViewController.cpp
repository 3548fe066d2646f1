#include "core/app/TransferViewController.h"

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

namespace vq {

std::shared_ptr<TransferViewController> TransferViewController::make()
{
    return std::make_shared<TransferViewController>();
}

void TransferViewController::viewDidLoad()
{
    view()->setBackgroundColor(platform::Color::white());
}

}
