/*
 * Turns a feature's text flags into yes-or-no answers.
 */
#include "core/config/RightControls.h"

#include "core/util/LeadingInteger.h"

namespace vq {

namespace {

// Absent or empty passes, "1" passes, "0" fails.
bool passes(const std::optional<std::string>& flag)
{
    return !flag || flag->empty() || leadingInteger(*flag) != 0;
}

}

bool FeatureControl::isDisplay() const
{
    return passes(viewable);
}

bool FeatureControl::isEnable() const
{
    return passes(avaliable);
}

}
