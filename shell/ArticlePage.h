#pragma once

#include <string>

namespace vq {

// What a screen hands to the discover article page ("DiscoverDetailViewController") that it opens
// by name: the address to load (its title goes through the controller's own setTitle).
class ArticlePage {
public:
    virtual ~ArticlePage() = default;
    virtual void setUrlString(std::string urlString) = 0;
};

}
