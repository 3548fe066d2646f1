/*
 * Checks a course's address, adds the source flag and pushes a web page for it. An unsuitable
 * address shows an error, while a missing screen or navigation stack ends the call silently.
 */
#include "classcircle/familyactive/CoursePage.h"

#include "classcircle/familyactive/Keys.h"
#include "core/config/StrategyRule.h"
#include "platform/ui/NavigationController.h"
#include "kit/BaseWebViewController.h"
#include "kit/Hub.h"

namespace vq {

std::string CoursePage::address(const std::string& url)
{
    return url + (url.find('?') != std::string::npos ? "&" : "?") + kCourseSourceFlag;
}

void CoursePage::open(const std::shared_ptr<platform::ui::ViewController>& screen, const FamilyActiveCourse& course)
{
    const std::string url = course.url.value_or("");
    // The address is checked as it arrived, before the flag is added; a missing one counts as
    // empty.
    if (!StrategyRule::isOpenableAddress(url)) {
        Hub::showError(kTextNoCourse);
        return;
    }
    auto navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return;
    auto page = BaseWebViewController::make();
    page->setUrlString(address(url));
    page->setTitle(course.title.value_or(""));
    navigation->pushViewController(page, true);
}

}
