#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace vq {

// The web page container that strategy redirects open. Until the page container exists this
// screen only holds its title and address.
class ServiseViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<ServiseViewController> make(std::string title, std::string address);
    std::string className() const override { return "ServiseViewController"; }

    const std::string& address() const { return m_address; }

private:
    std::string m_address;
};

}
