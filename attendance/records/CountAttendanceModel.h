#pragma once

#include <string>

namespace vq {

// The month counts of the summary strip, as decimal texts.
struct CountAttendanceModel {
    std::string yingdao = "0";  // expected school days
    std::string yidao = "0";    // days present
    std::string absent = "0";   // days absent or on leave
};

}
