#include "platform/graphics/LineBreaking.h"
#include "platform/graphics/TextLayout.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <string>
#include <vector>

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

// Where each line of `text` starts, wrapped by characters at `width` points.
std::vector<int> lineStarts(const std::string& text, int width)
{
    PangoLayout* layout = TextLayout::bareLayout(text, Font::systemFont(15));
    pango_layout_set_width(layout, width * PANGO_SCALE);
    wrapByCharacters(layout);
    std::vector<int> starts;
    for (GSList* item = pango_layout_get_lines_readonly(layout); item; item = item->next)
        starts.push_back(static_cast<PangoLayoutLine*>(item->data)->start_index);
    g_object_unref(layout);
    return starts;
}

TEST(LineBreaking, TextsOfCommonRulesBreakAsWithEveryScriptsRules)
{
    // Texts whose characters Pango breaks by its common rules alone, with CJK punctuation and
    // without. Followed by a paragraph with a Latin letter, whose script has rules of its own,
    // their lines must stay the same.
    const std::vector<std::string> texts{
        "今天的户外活动很成功\uFFFC，孩子们在草地上做游戏、放风筝，每个人都玩得很开心。联系电话13912345678\uFFFC第12条",
        "本月课程：数学启蒙、绘本阅读、音乐律动。家长们好，明天（周五）下午放学时间提前到三点半！「请准时」接孩子",
        "今天我们去公园春游小朋友们都很开心老师带大家认识了很多花草树木回来以后每个人都画了一幅画",
        "价格1,234.56元（含税）、数量100%、日期2024-05-01；编号#A-3——请核对……",
        "ひらがなとカタカナ、ちいさい「っ」や「ゃ」も。한국어 문장도 함께，표시됩니다。",
        "表情😀👍🏽👨‍👩‍👧和标记e\u0301\u0302，全角ＡＢＣ１２３、半角ｶﾀｶﾅ。",
        "〔注〕《三字经》〈节选〉「人之初」『性本善』【完】",
    };
    for (const auto& text : texts) {
        for (int width = 20; width <= 320; width += 3) {
            const auto alone = lineStarts(text, width);
            auto followed = lineStarts(text + "\nLatin", width);
            // The following paragraph's lines start past the text.
            while (!followed.empty() && followed.back() > static_cast<int>(text.size()))
                followed.pop_back();
            EXPECT_EQ(alone, followed) << text << " at width " << width;
            if (HasFailure())
                return;
        }
    }
}

}
