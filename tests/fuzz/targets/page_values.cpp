// What a page's script hands back outside the bridge: the page's title asked once it has loaded,
// the drag scroll's answer whether the page is at its top, and a screen's own script's result.
// Any bytes as the value the engine hands over (JSON of any type, or a bare string when it is no
// JSON), from one of two script machines as the engine's come and go, read as the web view reads
// each: strings only for the title and the scroll answer, any value for a screen's script. The
// title is then laid out as a navigation bar shows it.
#include "platform/ui/Label.h"
#include "platform/web/ScriptValues.h"

#include <jsc/jsc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The engine makes a new machine on a later load; values of the old one may still arrive.
    static JSCContext* const machines[2] = {jsc_context_new(), jsc_context_new()};
    JSCContext* machine = machines[data[0] & 1];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto valueOf = [&]() -> JSCValue* {
        JSCValue* value = jsc_value_new_from_json(machine, text.c_str());
        jsc_context_clear_exception(machine);
        if (value)
            return value;
        GBytes* bytes = g_bytes_new(text.data(), text.size());
        value = jsc_value_new_string_from_bytes(machine, bytes);
        g_bytes_unref(bytes);
        return value;
    };

    const std::string title = platform::web::takeText(valueOf(), true);
    const std::string atTop = platform::web::takeText(valueOf(), true);
    const std::string result = platform::web::takeText(valueOf(), false);
    platform::web::takeText(nullptr, data[0] & 2);
    if (!atTop.empty() && atTop != title)
        std::abort();

    static const auto bar = platform::ui::Label::make(platform::Rect{0, 0, 200, 44});
    bar->setText(title);
    bar->sizeThatFits({200, 44});
    bar->setText(result);
    bar->sizeThatFits({200, 44});
    return 0;
}
