// A post's text as the feed reads it: any bytes searched for mobile numbers and web links, then
// shown in a chat label that turns emoji codes into images and addresses, numbers, mail addresses,
// mentions and topics into links, measured and looked up at a few points as a tap would.
#include "platform/foundation/Utf16.h"
#include "kit/MxlLabel.h"
#include "kit/RegularExpressionManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the label's switches, the rest is the text.
    if (size == 0)
        return 0;
    const std::uint8_t switches = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto units = platform::utf16::length(text);
    for (const auto& finds : {vq::ILRegularExpressionManager::matchMobileLink(text), vq::ILRegularExpressionManager::matchWebLink(text)})
        for (const auto& find : finds)
            for (const auto& [range, matched] : find) {
                (void)matched;
                // "{location, length}" in UTF-16 units of the text.
                unsigned long location = 0, length = 0;
                if (std::sscanf(range.c_str(), "{%lu, %lu}", &location, &length) != 2 || location + length > units)
                    std::abort();
            }

    static const auto label = vq::MxlLabel::make({0, 0, 300, 0});
    label->setDisableEmoji(switches & 1);
    label->setDisableThreeCommon(switches & 2);
    label->setIsNeedAtAndPoundSign(switches & 4);
    label->setEmojiText(text);
    const auto fits = label->sizeThatFits({300, 10000});
    label->setFrame({0, 0, 300, fits.height});
    for (std::size_t i = 0; i < label->emojiRuns().size() && i < 4; ++i)
        label->emojiRect(i);
    for (double y = 5; y < fits.height && y < 200; y += 37)
        label->emojiLinkAtPoint({static_cast<double>(switches % 300), y});
    return 0;
}
