#include "platform/graphics/LineBreaking.h"

#include <pango/pango.h>

#include <cstring>
#include <vector>

namespace platform {

namespace {

bool isWrapPunctuation(gunichar c)
{
    return g_unichar_ispunct(c) && !g_unichar_isspace(c);
}

// Forbids breaks strictly inside [start, end) bytes.
void keepTogether(PangoAttrList* list, int start, int end)
{
    PangoAttribute* keep = pango_attr_allow_breaks_new(FALSE);
    keep->start_index = static_cast<guint>(start);
    keep->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, keep);
}

}

void wrapByCharacters(PangoLayout* layout)
{
    pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
    const char* text = pango_layout_get_text(layout);
    const int length = static_cast<int>(std::strlen(text));
    const int characters = static_cast<int>(g_utf8_strlen(text, length));
    if (characters < 2)
        return;
    std::vector<PangoLogAttr> rules(static_cast<std::size_t>(characters) + 1);
    pango_get_log_attrs(text, length, -1, pango_language_from_string("zh-cn"), rules.data(), characters + 1);

    std::vector<int> starts;
    starts.reserve(static_cast<std::size_t>(characters) + 1);
    for (const char* p = text; *p; p = g_utf8_next_char(p))
        starts.push_back(static_cast<int>(p - text));
    starts.push_back(length);

    PangoAttrList* existing = pango_layout_get_attributes(layout);
    PangoAttrList* list = existing ? pango_attr_list_copy(existing) : pango_attr_list_new();
    int spanStart = -1;
    int spanEnd = -1;
    for (int i = 1; i < characters; ++i) {
        const gunichar before = g_utf8_get_char(text + starts[static_cast<std::size_t>(i - 1)]);
        const gunichar after = g_utf8_get_char(text + starts[static_cast<std::size_t>(i)]);
        const bool punctuationMeets = isWrapPunctuation(before) || isWrapPunctuation(after);
        if (!punctuationMeets || rules[static_cast<std::size_t>(i)].is_line_break || g_unichar_isspace(before) || g_unichar_isspace(after))
            continue;
        const int start = starts[static_cast<std::size_t>(i - 1)];
        const int end = starts[static_cast<std::size_t>(i + 1)];
        if (spanEnd > start) {
            spanEnd = end;
            continue;
        }
        if (spanStart >= 0)
            keepTogether(list, spanStart, spanEnd);
        spanStart = start;
        spanEnd = end;
    }
    if (spanStart >= 0)
        keepTogether(list, spanStart, spanEnd);
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
}

}
