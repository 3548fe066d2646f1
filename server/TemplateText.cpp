/*
 * Replaces text in place from left to right; `mark` must not be empty, or the loop would not end.
 */
#include "server/TemplateText.h"

namespace vq::server {

void fillIn(std::string& text, const std::string& mark, const std::string& with)
{
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
        text.replace(at, mark.size(), with);
}

}
