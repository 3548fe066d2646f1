/*
 * Reads the attendance setting from the user defaults; a missing or non-text value counts as no.
 */
#include "kit/PhotoBrowsingMode.h"

#include "core/Keys.h"
#include "core/util/Helpers.h"

namespace vq {

bool isAttendanceBrowsing()
{
    const auto value = userDefaultForKey(kUserDefaultPhotoBrowsing);
    return value && value->isText() && value->asText() == kPhotoBrowsingAttendance;
}

}
