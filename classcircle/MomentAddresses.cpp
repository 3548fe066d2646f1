#include "classcircle/MomentAddresses.h"

#include "core/net/RequestEnvironment.h"

#include <cstdio>

namespace vq {

namespace {

std::string endpoint()
{
    return RequestEnvironment::zimgDownloadEndpoint().value_or("");
}

}

std::string fullPhotoAddress(const std::string& imageId)
{
    return endpoint() + "/" + imageId + "?p=0";
}

std::string thumbnailAddress(const std::string& imageId, double side)
{
    char size[96];
    std::snprintf(size, sizeof size, "?w=%f&h=%f&p=1", side, side);
    return endpoint() + "/" + imageId + size;
}

std::string avatarAddress(const std::string& imageId)
{
    return endpoint() + "/" + imageId;
}

}
