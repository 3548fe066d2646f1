#include "platform/web/ScriptValues.h"

#include <jsc/jsc.h>

namespace platform::web {

std::string takeText(JSCValue* value, bool stringsOnly)
{
    if (!value)
        return {};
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
