/*
 * Builds an avatar address from an optional image id, passing an absent id on as empty text.
 */
#include "contacts/contactbook/ImageAddress.h"

#include "core/net/ImageServerAddress.h"

namespace vq {

std::string imageServerAddress(const std::optional<std::string>& imageId)
{
    return imageDownloadAddress(imageId.value_or(""));
}

}
