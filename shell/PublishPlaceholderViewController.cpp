/*
 * Collects the photos handed over and shows their running total in the detail line. Photos are
 * appended, so calls with 2 and then 3 items show 5.
 */
#include "shell/PublishPlaceholderViewController.h"

#include "shell/ScreenKeys.h"

namespace vq {

PublishPlaceholderViewController::PublishPlaceholderViewController() : PlaceholderViewController(kScreenPublish.name()) {}

std::shared_ptr<PublishPlaceholderViewController> PublishPlaceholderViewController::make()
{
    return std::make_shared<PublishPlaceholderViewController>();
}

void PublishPlaceholderViewController::insertMediaImage(const std::vector<PublishMedia>& media)
{
    m_media.insert(m_media.end(), media.begin(), media.end());
    setDetail(std::to_string(m_media.size()) + " 张照片");
}

}
