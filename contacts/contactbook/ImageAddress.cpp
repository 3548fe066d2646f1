#include "contacts/contactbook/ImageAddress.h"

#include "core/net/RequestEnvironment.h"

namespace vq {

std::string imageServerAddress(const std::optional<std::string>& imageId)
{
    return RequestEnvironment::zimgDownloadEndpoint().value_or("") + "/" + imageId.value_or("");
}

}
