#pragma once

#include "classcircle/familyactive/FamilyActiveModel.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace vq {

// A course's web page, pushed on the screen's navigation stack and titled with the course title.
// Only web addresses open; any other shows "没有可以打开的课件资源!".
class CoursePage {
public:
    // The course address with "source_flag=mobile_fav" after "&" when it holds a "?", else "?".
    static std::string address(const std::string& url);
    static void open(const std::shared_ptr<platform::ui::ViewController>& screen, const FamilyActiveCourse& course);
};

}
