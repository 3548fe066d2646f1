#include "tests/platform/web/BrowserEngineFixture.h"

using vqtest::BrowserEngineTest;

using PageConventions = BrowserEngineTest;

// A page shows the phone's conventions: its language is Chinese, dates come in Chinese order and
// the engine's own words on form fields are Chinese ("选择文件", not "Choose File"); the server
// hears Chinese first.
TEST_F(PageConventions, PagesShowChineseConventions)
{
    servePage("/web/form.html", "<title>Form</title><input id=d type=date value=2026-12-16><input id=f type=file required>");
    load(server->url("/web/form.html"));
    ASSERT_EQ(recorder.finished, 1);
    EXPECT_EQ(page("navigator.language"), "zh-CN");
    EXPECT_EQ(page("new Date(2026, 11, 16).toLocaleDateString()"), "2026/12/16");
    EXPECT_EQ(page("new Intl.DateTimeFormat().resolvedOptions().locale"), "zh-CN");
    EXPECT_EQ(page("document.getElementById('f').validationMessage"), "选择文件");
    const auto entries = server->requestLog().entriesFor("/web/form.html");
    ASSERT_EQ(entries.size(), 1u);
    const std::string languages = entries[0].headerValue("Accept-Language").value_or("");
    EXPECT_EQ(languages.rfind("zh-CN", 0), 0u) << languages;
}
