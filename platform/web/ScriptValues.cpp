#include "platform/web/ScriptValues.h"

#include <jsc/jsc.h>

namespace platform::web {

namespace {

// Engine work-around, seen on WebKitGTK 2.50.6: see the header.
void keepScriptMachineFromIdleTeardown(JSCValue* value)
{
    static JSCContext* kept = nullptr;
    JSCContext* machine = jsc_value_get_context(value);
    if (machine == kept)
        return;
    if (kept)
        g_object_unref(kept);
    kept = JSC_CONTEXT(g_object_ref(machine));
}

}

std::string takeText(JSCValue* value, bool stringsOnly)
{
    if (!value)
        return {};
    keepScriptMachineFromIdleTeardown(value);
    std::string out;
    const bool wanted = stringsOnly ? jsc_value_is_string(value) : !jsc_value_is_undefined(value) && !jsc_value_is_null(value);
    if (wanted) {
        gchar* text = jsc_value_to_string(value);
        out = text ? text : "";
        g_free(text);
    }
    g_object_unref(value);
    return out;
}

}
