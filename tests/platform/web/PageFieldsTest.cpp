// Typing into a page's fields through the window's keyboard road, as a parent on a desktop types:
// every kind of field takes the keys, and focusing a field leaves nothing wrong in the log.
#include "tests/platform/web/BrowserEngineFixture.h"

#include "tests/support/EditingKeys.h"
#include "tests/support/StandardError.h"

#include <string>
#include <vector>

using vqtest::BrowserEngineTest;

namespace {

// The right arrow among the typed texts.
constexpr const char* kNextPart = "<Right>";

// A blue mark (20, 20, 40 x 40) that shows once the page is painted, the field under test at
// (20, 100, 280 x 40) and empty page below it.
std::string pageWithField(const std::string& field)
{
    return "<!doctype html><html lang=zh-CN><head><title>Field</title><style>body{margin:0}"
           " #mark{position:absolute;left:20px;top:20px;width:40px;height:40px;background:#0000ff}"
           " #f{position:absolute;left:20px;top:100px;width:280px;height:40px;font-size:18px;box-sizing:border-box;margin:0}"
           "</style></head><body><div id=mark></div>" + field + "</body></html>";
}

}

class PageFields : public BrowserEngineTest {
protected:
    // Loads a page with the field and clicks it near its left end.
    void focusFieldOf(const std::string& path, const std::string& field)
    {
        servePage(path, pageWithField(field));
        load(server->url(path));
        ASSERT_TRUE(shown({30, 30}));
        click({30, 120});
        ASSERT_TRUE(waitFor([&] { return page("document.activeElement.id") == "f"; }));
    }

    std::string value() { return page("document.getElementById('f').value"); }
};

// Digits typed into a date field fill it as on a desktop browser (year, month, day in the page's
// Chinese order; "/" or the right arrow goes on to the next part), empty or not; text fields take plain typing, and Chinese whether an input method
// composed it first or committed it at once.
TEST_F(PageFields, TypedCharactersReachEveryKindOfField)
{
    struct Case {
        const char* name;
        const char* field;
        const char* composed;
        std::vector<std::string> typed;
        const char* value;
    };
    const std::vector<Case> cases{
        {"an empty date", "<input id=f type=date>", "", {"2", "0", "2", "6", "/", "1", "2", "/", "1", "6"}, "2026-12-16"},
        {"an empty date at once", "<input id=f type=date>", "", {"2026/1/2"}, "2026-01-02"},
        {"a date's parts by arrow", "<input id=f type=date>", "", {"2", "0", "2", "6", kNextPart, "1", "2", kNextPart, "1", "6"}, "2026-12-16"},
        {"a date's year", "<input id=f type=date value=2025-03-04>", "", {"2", "0", "2", "6"}, "2026-03-04"},
        {"a date's year and month", "<input id=f type=date value=2025-03-04>", "", {"2", "0", "2", "6", "/", "1", "1"}, "2026-11-04"},
        {"plain text", "<input id=f type=text>", "", {"a", "B", "1", " ", "?"}, "aB1 ?"},
        {"text at once", "<input id=f type=text>", "", {"ok 2"}, "ok 2"},
        {"composed Chinese", "<input id=f type=text>", "zhong", {"中文", "ok"}, "中文ok"},
        {"Chinese committed at once", "<input id=f type=text>", "", {"中文", "a", "，"}, "中文a，"},
        {"Chinese and keys in one text", "<input id=f type=text>", "", {"ab", "中 <b>文</b>", "c"}, "ab中 <b>文</b>c"},
        {"a text area", "<textarea id=f></textarea>", "", {"1", "中"}, "1中"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        focusFieldOf("/web/field" + std::to_string(n++) + ".html", c.field);
        if (*c.composed)
            input->composition(c.composed);
        for (const auto& text : c.typed) {
            if (text == kNextPart)
                input->key(vqtest::keys::kRight);
            else
                input->text(text);
        }
        EXPECT_TRUE(waitFor([&] { return value() == c.value; }, 10)) << value();
    }
}

// Focusing a date field and then clicking elsewhere, on the page or outside it, writes no toolkit
// warning or critical line.
TEST_F(PageFields, FocusingADateFieldAndClickingElsewhereLogsNothingWrong)
{
    const auto logged = vqtest::standardErrorWhile([&] {
        focusFieldOf("/web/date.html", "<input id=f type=date>");
        for (int round = 0; round < 2; ++round) {
            click({30, 120});
            ASSERT_TRUE(waitFor([&] { return page("document.activeElement.id") == "f"; }));
            click({160, 400});
            ASSERT_TRUE(waitFor([&] { return page("document.activeElement.id") != "f"; }));
            input->text("1");
        }
        click({30, 120});
        ASSERT_TRUE(waitFor([&] { return page("document.activeElement.id") == "f"; }));
        window->endEditing(true);
        loop().runUntil([] { return false; }, 0.3);
    });
    EXPECT_EQ(logged.find("CRITICAL"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("WARNING"), std::string::npos) << logged;
}
