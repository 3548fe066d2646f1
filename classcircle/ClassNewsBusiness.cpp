#include "classcircle/ClassNewsBusiness.h"

#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "platform/json/JsonMapper.h"
#include "ui/QXPhotoSaveReport.h"

namespace vq {

void ClassNewsBusiness::postSaveImageWithInterface(const SaveImageInterface& interface, Success success, Failure failure)
{
    RequestMethod::request(kPathMomentsImage, kPost, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            if (success)
                success(platform::json::mapObject<RequestBaseResult>(reply));
        },
        [failure = std::move(failure)](const std::optional<std::string>& text) {
            if (failure)
                failure(text);
        });
}

void ClassNewsBusiness::connectPhotoBrowserSaveReport()
{
    QXPhotoSaveReport::setReporter([](const std::string& imageMd5) {
        SaveImageInterface interface;
        interface.init();
        interface.img_path = imageMd5;
        postSaveImageWithInterface(interface, nullptr, nullptr);
    });
}

}
