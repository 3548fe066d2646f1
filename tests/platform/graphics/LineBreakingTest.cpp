#include "platform/graphics/LineBreaking.h"
#include "platform/graphics/TextLayout.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <string>

using namespace platform;

namespace {

// Glyphs a line shows beyond one per character: a hyphen added where a word breaks.
int glyphsBeyondCharacters(PangoLayoutLine* line, const char* text)
{
    int glyphs = 0;
    for (GSList* run = line->runs; run; run = run->next)
        glyphs += static_cast<PangoGlyphItem*>(run->data)->glyphs->num_glyphs;
    return glyphs - static_cast<int>(g_utf8_strlen(text + line->start_index, line->length));
}

TEST(LineBreaking, AWordBrokenBetweenLinesTakesNoHyphen)
{
    const std::vector<std::string> texts{
        "The children read together in the garden; the quick brown fox jumps over the lazy dog.",
        "Supercalifragilisticexpialidocious",
        "请阅读 together 这本书",
    };
    for (const auto& text : texts) {
        bool brokeAWord = false;
        for (int width = 30; width <= 200; width += 7) {
            PangoLayout* layout = TextLayout::bareLayout(text, Font::systemFont(15));
            pango_layout_set_width(layout, width * PANGO_SCALE);
            wrapByCharacters(layout);
            for (GSList* item = pango_layout_get_lines_readonly(layout); item; item = item->next) {
                auto* line = static_cast<PangoLayoutLine*>(item->data);
                const int end = line->start_index + line->length;
                brokeAWord = brokeAWord
                    || (end < static_cast<int>(text.size()) && g_ascii_isalpha(text[static_cast<std::size_t>(end) - 1])
                        && g_ascii_isalpha(text[static_cast<std::size_t>(end)]));
                EXPECT_EQ(glyphsBeyondCharacters(line, text.c_str()), 0)
                    << text.substr(static_cast<std::size_t>(line->start_index), static_cast<std::size_t>(line->length))
                    << " at width " << width;
            }
            g_object_unref(layout);
        }
        EXPECT_TRUE(brokeAWord) << text;
    }
}

}
