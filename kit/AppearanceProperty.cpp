/*
 * Sets the message segment title's defaults, with white standing in if the colour text gives none.
 */
#include "kit/AppearanceProperty.h"

#include "kit/ColorHex.h"

namespace vq {

void AppearanceProperty::setDefaultValues()
{
    m_messageSegmentTitleFont = platform::Font::systemFont(24);
    m_messageSegmentTitleColor = colorWithHexString("ffffff").value_or(platform::Color::white());
}

}
