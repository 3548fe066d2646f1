/*
 * Turns a name into a coloured tile carrying a short text, and keeps recent tiles for reuse.
 * getBgImage picks the colour through colorIndex and the text through tileText, then hands both to
 * drawImage, which looks in the cache before it draws. The colour list is fixed at construction,
 * so the cache is the only state that changes, and one mutex guards it.
 */
#include "kit/BgColorManager.h"

#include "platform/foundation/RecentlyUsed.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/TextMeasure.h"
#include "kit/ColorHex.h"

#include <cstdio>
#include <mutex>

namespace vq {

BgColorManager& BgColorManager::sharedBgColor()
{
    static BgColorManager shared;
    return shared;
}

BgColorManager::BgColorManager()
    : m_color{"f4a739", "f9886d", "6fb7e7", "8ec566", "f97c94", "bdce00", "f794be", "7ccfde", "b0a1d3", "ff9c9c",
              "80e2c5", "eebd93", "b4beef", "f1aea8", "9abfdf", "ed8aa6", "e2d240", "e97984", "acd3be", "d8a7ca",
              "98da8e", "eeaa93", "f7ae4a", "fcca4d", "e8c707", "f299af", "94ca76", "c4d926", "d6c7b0", "a1d8ef"}
{
}

std::shared_ptr<const platform::Image> BgColorManager::getBgImage(const std::optional<std::string>& name,
                                                                  std::optional<platform::Size> superViewSize) const
{
    const auto size = superViewSize.value_or(platform::Size{100, 100});
    // Without a name there are no bytes to add up or characters to show, so the first colour is
    // used with an empty text.
    if (!name || name->empty())
        return drawImage({}, *colorWithHexString(m_color[0]), size);
    return drawImage(tileText(*name), *colorWithHexString(m_color[colorIndex(*name)]), size);
}

std::size_t BgColorManager::colorIndex(std::string_view name) const
{
    std::size_t sum = 0;
    // The cast keeps bytes from 0x80 up positive where char is signed. "ab" gives 97 + 98 = 195,
    // and 195 % 30 = 15; names with the same bytes in another order share a colour.
    for (const char byte : name)
        sum += static_cast<unsigned char>(byte);
    return sum % m_color.size();
}

std::string BgColorManager::tileText(std::string_view name)
{
    const auto length = platform::utf16::length(name);
    if (length < 3)
        return std::string(name);
    // "Anna" gives "An". Digits and other scripts outside the range also take this path, while one
    // character inside it sends the whole name to the line below.
    if (isAlphabet(name))
        return platform::utf16::substring(name, {0, 2});
    return platform::utf16::substring(name, {length - 2, 2});
}

bool BgColorManager::isAlphabet(std::string_view text)
{
    for (const char32_t point : platform::utf16::codePoints(text)) {
        if (point >= 0x4E01 && point <= 0x9FFE)
            return false;
    }
    return true;
}

std::shared_ptr<const platform::Image> BgColorManager::drawImage(const std::string& text, platform::Color color,
                                                                 platform::Size size) const
{
    const double scale = platform::Screen::main().scale();
    // Lists draw the same few names' tiles for every row they show: the recent ones are kept.
    static std::mutex mutex;
    static platform::RecentlyUsed<std::string, std::shared_ptr<const platform::Image>> recent(64, 4u << 20,
        [](const std::string&, const std::shared_ptr<const platform::Image>& tile) {
            // A tile weighs four bytes per pixel: 100 x 100 points at scale 3 is 300 x 300 pixels,
            // or 360,000 bytes.
            return static_cast<std::size_t>(tile->pixelWidth()) * static_cast<std::size_t>(tile->pixelHeight()) * 4;
        });
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "\n%.4f %.4f %.4f %.4f %.2f %.2f %.2f", color.red, color.green, color.blue,
        color.alpha, size.width, size.height, scale);
    // Everything that changes the picture is in the key. The numbers hold no line break, so the
    // last one in the key marks where the text ends, even if the name contains one itself.
    const std::string key = text + numbers;
    {
        std::lock_guard lock(mutex);
        if (const auto* tile = recent.find(key))
            return *tile;
    }
    // Drawing happens outside the lock, so a slow tile does not block other threads; two threads
    // that miss the same key both draw it.
    platform::ImageContext context(size, scale, false);
    context.fillRect(platform::Rect(platform::Point{0, 0}, size), color);
    if (!text.empty()) {
        // The font follows the width alone: a tile 100 points wide gets 25-point text.
        const auto font = platform::Font::systemFont(size.width / 4);
        const auto measured = platform::TextMeasure::size(text, font);
        const platform::Point origin{(size.width - measured.width) / 2, (size.height - measured.height) / 2};
        context.drawText(text, origin, font, platform::Color::white());
    }
    auto tile = context.image();
    std::lock_guard lock(mutex);
    recent.insert(key, tile);
    return tile;
}

}
