#pragma once

#include "shell/ArticlePage.h"
#include "shell/PlaceholderViewController.h"

#include <memory>
#include <string>

namespace vq {

// Stands in for the discover article page until it is built: takes the address like the real
// page and shows it under the page's name.
class ArticlePlaceholderViewController : public PlaceholderViewController, public ArticlePage {
public:
    explicit ArticlePlaceholderViewController(std::string screenName);
    static std::shared_ptr<ArticlePlaceholderViewController> make(std::string screenName);

    const std::string& urlString() const { return m_urlString; }
    void setUrlString(std::string urlString) override;

private:
    std::string m_urlString;
};

}
