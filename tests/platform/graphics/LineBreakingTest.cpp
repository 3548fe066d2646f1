#include "platform/graphics/LineBreaking.h"
#include "platform/graphics/TextLayout.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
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

// A label draws its lines clipped to its width: a glyph laid out past it would show cut. At any
// width, wrapped by characters (the feed's text) or by words, the glyphs' ink lies inside it: a
// line that ends in "communication r" ends with the whole "r" inside. (A glyph whose ink hangs
// past its own advance, as an "f" does, may stand out by that overhang, as in any text layout.)
TEST(LineBreaking, EveryGlyphLiesInsideTheWidthAtEveryWidth)
{
    const auto text = AttributedText::plain("家长们好 communication receipt 明天的活动 communication r 请带水壶 Wednesday!");
    for (const auto mode : {LineBreakMode::CharWrap, LineBreakMode::WordWrap}) {
        TextStyle style;
        style.font = Font::systemFont(15);
        style.lineBreakMode = mode;
        for (double width = 40; width <= 300; width += 0.25) {
            const auto layout = TextLayout::make(text, style, width, 1e6);
            const Rect ink = layout->inkExtents();
            EXPECT_GE(ink.minX(), 0) << "width " << width;
            EXPECT_LE(ink.maxX(), width) << "width " << width << (mode == LineBreakMode::CharWrap ? ", by characters" : ", by words");
        }
    }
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

// Where each line of a layout starts, and the glyphs it shows (a hyphen added is one more).
std::vector<std::pair<int, int>> linesOf(PangoLayout* layout)
{
    std::vector<std::pair<int, int>> lines;
    for (GSList* item = pango_layout_get_lines_readonly(layout); item; item = item->next) {
        auto* line = static_cast<PangoLayoutLine*>(item->data);
        int glyphs = 0;
        for (GSList* run = line->runs; run; run = run->next)
            glyphs += static_cast<PangoGlyphItem*>(run->data)->glyphs->num_glyphs;
        lines.emplace_back(line->start_index, glyphs);
    }
    return lines;
}

std::vector<std::pair<int, int>> wrappedLines(const std::string& text, int width)
{
    PangoLayout* layout = TextLayout::bareLayout(text, Font::systemFont(15));
    pango_layout_set_width(layout, width * PANGO_SCALE);
    wrapByCharacters(layout);
    auto lines = linesOf(layout);
    g_object_unref(layout);
    return lines;
}

// The lines of `text` at `width` points with the punctuation rules applied the plain way: every
// character read with GLib, the rules from Pango's breaking for Chinese with every script's own,
// breaks forbidden boundary by boundary, no hyphen anywhere.
std::vector<std::pair<int, int>> linesByEveryCharactersRules(const std::string& text, int width)
{
    PangoLayout* layout = TextLayout::bareLayout(text, Font::systemFont(15));
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
    const char* laid = pango_layout_get_text(layout);
    const auto length = static_cast<int>(std::strlen(laid));
    std::vector<const char*> characters;
    for (const char* p = laid; p < laid + length; p = g_utf8_next_char(p))
        characters.push_back(p);
    const auto count = static_cast<int>(characters.size());
    std::vector<PangoLogAttr> rules(characters.size() + 1);
    pango_get_log_attrs(laid, length, -1, pango_language_from_string("zh-cn"), rules.data(), count + 1);
    auto punctuation = [](gunichar c) { return g_unichar_ispunct(c) && !g_unichar_isspace(c); };
    PangoAttrList* list = pango_attr_list_new();
    pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
    for (int i = 1; i < count; ++i) {
        const gunichar before = g_utf8_get_char(characters[static_cast<std::size_t>(i - 1)]);
        const gunichar after = g_utf8_get_char(characters[static_cast<std::size_t>(i)]);
        if (!(punctuation(before) || punctuation(after)) || rules[static_cast<std::size_t>(i)].is_line_break
            || g_unichar_isspace(before) || g_unichar_isspace(after))
            continue;
        PangoAttribute* keep = pango_attr_allow_breaks_new(FALSE);
        keep->start_index = static_cast<guint>(characters[static_cast<std::size_t>(i - 1)] - laid);
        keep->end_index = static_cast<guint>(i + 1 < count ? characters[static_cast<std::size_t>(i + 1)] - laid : length);
        pango_attr_list_insert(list, keep);
    }
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    auto lines = linesOf(layout);
    g_object_unref(layout);
    return lines;
}

TEST(LineBreaking, CharactersReadOnTheShortRoadBreakAsEveryOther)
{
    // Chinese ideographs and ASCII are told apart from punctuation on a shorter road than other
    // characters, and texts of no script Pango hyphenates go without the attribute that keeps
    // hyphens out: texts of them and of the rest (CJK and full-width punctuation beside the
    // ideographs, kana, Hangul, Latin, Thai, symbols, a soft hyphen, a combining mark) wrap as the
    // plain reading of every character wraps them. The rules of texts broken by the common rules
    // are found only around their punctuation, in stretches bounded by two ideographs in a row, or
    // from the two characters alone where those settle them: punctuation and objects beside
    // ideographs, digits, spaces, marks, joiners, flags and one another break as over the whole text.
    // Widths leave every kept span room on a line.
    const std::vector<std::string> texts{
        "今天的户外活动很成功\uFFFC，孩子们在草地上做游戏、放风筝，每个人都玩得很开心。联系电话13912345678\uFFFC第12条",
        "一丁七万丈三上下不与丐丑专且丕世丗丘丙业丛东丝丞丟両丢两严並丧丨丩个丫丬中丮丯丰丱串丳临丵丶丷丸丹为主丼丽举丿乀乁乂乃乄久乆乇么义乊之乌乍乎乏乐",
        "龜龝龞龟龠龡龢龣龤龥龦龧龨龩龪龫龬龭龮龯，鿀鿁鿂鿃鿄鿅鿆鿇鿈鿉。乙乚乛乜九乞也习乡乢乣乤乥书乧乨乩乪乫乬乭乮乯买乱乲乳乴乵乶乷乸乹乺乻乼乽乾乿",
        "㐀㐁㐂㐃㐄㐅㐆㐇㐈㐉〇〆々〻，〔注〕《三字经》〈节选〉「人之初」『性本善』【完】〖续〗〘一〙〚二〛",
        "价格1,234.56元(含税)、数量100%、日期2024-05-01;编号#A-3--请核对...\"好\"的'是'!?在[1]和{2}或<3>及@~^_`|\\完",
        "本月课程：数学启蒙、绘本阅读、音乐律动。家长们好，明天（周五）下午放学时间提前到三点半！「请准时」接孩子？",
        "ひらがなとカタカナ、ちいさい「っ」や「ゃ」も。한국어 문장도 함께，표시됩니다。Hello, world! 你好。",
        "ภาษาไทยไม่มีช่องว่าง，中文也没有。Ünïcödé «guillemets» — ‘quotes’ … €100 ±5 ×2 ÷3 §4 ¶5",
        "孩子们的作品展览将在下周一至周五举行欢迎家长参观Kindergartenwonderlandexhibition作品展览",
        "软连字符的词语在这里断开：extra\u00ADordinary，还有组合记号：café，e\u0301，表情❤\uFE0F好",
        "注音符号ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦㄧㄨㄩ，한글자모ㄱㄴㄷ，カタカナ゠ひらがな，㆐㆑㆒汉文训读，㇀㇁㇂笔画",
        "好！再见？走」来）去〕看\uFFFC！\uFFFC」\uFFFC\uFFFC字\uFFFC9\uFFFC，＃\uFFFC字，好「\uFFFC」（字）1，2！3」",
        "国旗🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳，数字12,345,678.90和3.1415926，好，组合字\u0301（括号）字\u0301「引号」字\u0301，字\u0301\u0302！完",
        "价格（元）：12，300。「好」，\uFFFC\uFFFC，字\u200D，\U0001F600，🇨🇳🇨🇳，字\u00A0，字\u2060，字\u200B，字 \uFFFC 字",
        "编号一二三四五六七八九十123\u00AD456\u00AD789\u00AD012\u00AD345\u00AD678\u00AD901\u00AD234\u00AD567\u00AD890\u00AD123\u00AD456元",
    };
    for (const auto& text : texts) {
        for (int width = 120; width <= 330; width += 3) {
            EXPECT_EQ(wrappedLines(text, width), linesByEveryCharactersRules(text, width)) << text << " at width " << width;
            if (HasFailure())
                return;
        }
    }
}


// Where the layout's items start: Pango shapes each item on its own.
std::set<int> itemStarts(const std::string& text)
{
    PangoLayout* layout = TextLayout::bareLayout(text, Font::systemFont(15));
    pango_layout_set_width(layout, -1);
    wrapByCharacters(layout);
    std::set<int> starts;
    for (GSList* item = pango_layout_get_lines_readonly(layout); item; item = item->next)
        for (GSList* run = static_cast<PangoLayoutLine*>(item->data)->runs; run; run = run->next)
            starts.insert(static_cast<PangoGlyphItem*>(run->data)->item->offset);
    g_object_unref(layout);
    return starts;
}

TEST(LineBreaking, ItemsEndWhereTheWholeRulesBreakAfterWhiteSpace)
{
    // Texts the common rules break (Han, kana, Hangul, Bopomofo, digits, full-width forms,
    // emoji) with white space of every kind: a plain and an ideographic space, a tab, spaces in a
    // row, no-break and figure spaces that hold their neighbours, spaces before punctuation that
    // never starts a line and before an opening one that may. After each white space, an item
    // ends exactly where the rules over the whole text allow a line to break.
    const std::vector<std::string> texts{
        "今天的户外活动 很成功，孩子们 在草地上做游戏\u3000放风筝。",
        "ひらがな カタカナ\u3000ちいさい「っ」 や 「ゃ」も。",
        "한국어 문장도 함께 표시됩니다 。 好",
        "注音 ㄅㄆㄇ ㄈㄉ\tㄊㄋ  ㄌㄍ   完",
        "电话 138 0000 0000，编号 12\u00A0345\u00A0678，页码 7\u2007页",
        "好 」好 ）好 ！好 ？好 。好 、好 「好 （好 《书》 完",
        "表情 😀 👍🏽 好 ❤\uFE0F 👨‍👩‍👧 完",
        "全角 ＡＢＣ １２３ ｶﾀｶﾅ 半角 % 100 $ 5 # 6",
        "价格 1,234.56 元 ( 含税 ) ; 日期 2024-05-01 ... 完",
    };
    for (const auto& text : texts) {
        const auto length = static_cast<int>(text.size());
        const auto characters = static_cast<int>(g_utf8_strlen(text.c_str(), length));
        std::vector<PangoLogAttr> rules(static_cast<std::size_t>(characters) + 1);
        pango_get_log_attrs(text.c_str(), length, -1, pango_language_from_string("zh-cn"), rules.data(), characters + 1);
        const auto starts = itemStarts(text);
        int checked = 0;
        const char* p = g_utf8_next_char(text.c_str());
        for (int i = 1; i < characters; ++i, p = g_utf8_next_char(p)) {
            if (!rules[static_cast<std::size_t>(i - 1)].is_white)
                continue;
            const int byte = static_cast<int>(p - text.c_str());
            const bool breaks = rules[static_cast<std::size_t>(i)].is_line_break;
            EXPECT_EQ(starts.count(byte) == 1, breaks) << text << " at byte " << byte << " (" << std::string(p, static_cast<std::size_t>(g_utf8_next_char(p) - p)) << ")";
            checked += breaks ? 1 : 0;
        }
        EXPECT_GT(checked, 2) << text;
    }
}

}
