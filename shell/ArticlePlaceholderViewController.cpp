/*
 * Keeps the address it is given and passes the same text to the placeholder's detail, so
 * urlString() and the detail set here agree after each setUrlString call.
 */
#include "shell/ArticlePlaceholderViewController.h"

namespace vq {

ArticlePlaceholderViewController::ArticlePlaceholderViewController(std::string screenName)
    : PlaceholderViewController(std::move(screenName))
{
}

std::shared_ptr<ArticlePlaceholderViewController> ArticlePlaceholderViewController::make(std::string screenName)
{
    return std::make_shared<ArticlePlaceholderViewController>(std::move(screenName));
}

void ArticlePlaceholderViewController::setUrlString(std::string urlString)
{
    m_urlString = std::move(urlString);
    setDetail(m_urlString);
}

}
