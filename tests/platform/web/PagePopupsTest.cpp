#include "tests/platform/web/BrowserEngineFixture.h"

#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/web/PagePopups.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::ui::AlertController;
using vqtest::BrowserEngineTest;

namespace {

// A page whose blue button (20, 100, 200 x 60) runs `onTap` and whose answer shows in #out.
std::string pageTapping(const std::string& onTap, const std::string& body = {})
{
    return "<title>Popups</title><style>body{margin:0} #go{position:absolute;left:20px;top:100px;width:200px;height:60px;"
           "background:#0000ff;border:0;-webkit-appearance:none} #out{position:absolute;top:300px}</style>"
           "<button id=go onclick=\"" + onTap + "\">go</button><p id=out></p>" + body;
}

// The toolkit windows the engine has open besides the web views' own.
int toolkitWindows()
{
    GList* windows = gtk_window_list_toplevels();
    int shown = 0;
    for (GList* w = windows; w; w = w->next) {
        if (!GTK_IS_OFFSCREEN_WINDOW(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            ++shown;
    }
    g_list_free(windows);
    return shown;
}

}

class PagePopups : public BrowserEngineTest {
protected:
    std::shared_ptr<AlertController> alert() { return std::dynamic_pointer_cast<AlertController>(window->topPresentedViewController()); }

    bool alertShows() { return waitFor([&] { return alert() != nullptr; }, 10); }

    std::vector<std::string> buttons()
    {
        std::vector<std::string> titles;
        for (const auto& action : alert()->displayedActions())
            titles.push_back(action->title());
        return titles;
    }

    // Clicks the alert's button as a parent does, and waits for the alert to go.
    void tapAlertButton(const std::string& title)
    {
        auto shown = alert();
        ASSERT_TRUE(shown);
        for (const auto& button : shown->actionButtons()) {
            if (button->currentTitle() != title)
                continue;
            click(button->convertRect(button->bounds(), nullptr).center());
            ASSERT_TRUE(waitFor([&] { return alert() != shown; }));
            return;
        }
        FAIL() << "no button " << title;
    }

    std::string out() { return page("document.getElementById('out').textContent"); }
};

// alert, confirm and prompt show as the client's own alert inside the window, in its language,
// and the page receives the parent's answer.
TEST_F(PagePopups, ScriptDialogsShowAsTheClientsAlertAndThePageGetsTheAnswer)
{
    struct Case {
        const char* script;
        const char* message;
        std::vector<std::string> buttons;
        // A button clicked, or a key pressed.
        const char* tapped;
        const char* answer;
    };
    const std::vector<Case> cases{
        {"alert('已保存'); document.getElementById('out').textContent = 'after';", "已保存", {"确定"}, "确定", "after"},
        {"alert('已保存'); document.getElementById('out').textContent = 'after';", "已保存", {"确定"}, "Escape", "after"},
        {"alert('已保存'); document.getElementById('out').textContent = 'after';", "已保存", {"确定"}, "Return", "after"},
        {"document.getElementById('out').textContent = String(confirm('删除吗?'));", "删除吗?", {"取消", "确定"}, "Escape", "false"},
        {"document.getElementById('out').textContent = String(confirm('删除吗?'));", "删除吗?", {"取消", "确定"}, "确定", "true"},
        {"document.getElementById('out').textContent = String(confirm('删除吗?'));", "删除吗?", {"取消", "确定"}, "取消", "false"},
        {"document.getElementById('out').textContent = String(prompt('名字', '小明'));", "名字", {"取消", "确定"}, "确定", "小明"},
        {"document.getElementById('out').textContent = String(prompt('名字', '小明'));", "名字", {"取消", "确定"}, "取消", "null"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.tapped);
        const std::string path = "/web/dialog" + std::to_string(n++) + ".html";
        servePage(path, pageTapping(c.script));
        load(server->url(path));
        ASSERT_TRUE(shown({30, 105}));
        const int windows = toolkitWindows();
        click({120, 130});
        ASSERT_TRUE(alertShows());
        EXPECT_EQ(alert()->message(), c.message);
        EXPECT_FALSE(alert()->alertTitle());
        EXPECT_EQ(buttons(), c.buttons);
        EXPECT_EQ(toolkitWindows(), windows) << "no engine dialog outside the window";
        if (c.tapped == std::string("Escape") || c.tapped == std::string("Return")) {
            auto shownAlert = alert();
            input->key({c.tapped == std::string("Escape") ? platform::ui::KeyPress::kEscape : platform::ui::KeyPress::kReturn, 0});
            ASSERT_TRUE(waitFor([&] { return alert() != shownAlert; }));
        } else {
            tapAlertButton(c.tapped);
        }
        ASSERT_TRUE(waitFor([&] { return out() == c.answer; })) << out();
    }
}

// A page opening dialogs in a loop gets a few, then no more until it loads again; the parent is
// never trapped.
TEST_F(PagePopups, APageOpeningDialogsInALoopGetsAFewUntilItLoadsAgain)
{
    servePage("/web/loop.html", pageTapping("for (var i = 0; i < 200; i++) alert('第' + i + '次'); document.getElementById('out').textContent = 'done';"));
    load(server->url("/web/loop.html"));
    ASSERT_TRUE(shown({30, 105}));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        click({120, 130});
        // The page is held while a dialog shows: only what the window shows is looked at then.
        int taps = 0;
        while (taps <= 200 && waitFor([&] { return alert() != nullptr; }, 2)) {
            tapAlertButton("确定");
            ++taps;
        }
        ASSERT_TRUE(waitFor([&] { return out() == "done"; }));
        EXPECT_EQ(taps, platform::web::PagePopups::kDialogsInABurst);
        // Loaded again, the page may show dialogs again.
        load(server->url("/web/loop.html"));
        ASSERT_TRUE(shown({30, 105}));
    }
}

// A <select> opens the client's action sheet of its options inside the window; the choice is
// the page's.
TEST_F(PagePopups, ASelectOpensAnActionSheetInsideTheWindow)
{
    servePage("/web/select.html",
        "<title>Select</title><style>body{margin:0} select{position:absolute;left:20px;top:100px;width:200px;height:60px;"
        "background:#0000ff;color:#0000ff;-webkit-appearance:none;border:0}</style>"
        "<select id=s onchange=\"document.getElementById('out').textContent = this.value\">"
        "<option value=a>小班</option><optgroup label=大><option value=b>中班</option><option value=c disabled>大班</option></optgroup></select>"
        "<p id=out style=\"position:absolute;top:300px\"></p>");
    load(server->url("/web/select.html"));
    ASSERT_TRUE(shown({30, 105}));
    const int windows = toolkitWindows();
    click({120, 130});
    ASSERT_TRUE(alertShows());
    EXPECT_EQ(alert()->preferredStyle(), AlertController::Style::ActionSheet);
    EXPECT_EQ(buttons(), (std::vector<std::string>{"小班", "中班", "大班", "取消"}));
    EXPECT_FALSE(alert()->displayedActions()[2]->isEnabled());
    alert()->view()->layoutIfNeeded();
    EXPECT_EQ(alert()->actionButtons().front()->frame().y(), 0) << "no empty band above the first item";
    EXPECT_EQ(toolkitWindows(), windows) << "no engine menu outside the window";
    tapAlertButton("中班");
    ASSERT_TRUE(waitFor([&] { return out() == "b"; })) << out();

    click({120, 130});
    ASSERT_TRUE(alertShows());
    tapAlertButton("取消");
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(page("document.getElementById('s').value"), "b");
}

// What the engine would open as its own window is refused: its English context menu (the menu
// key), colour and print dialogs.
TEST_F(PagePopups, TheEnginesOwnWindowsNeverOpen)
{
    servePage("/web/own.html", pageTapping("document.getElementById('c').click(); window.print();"
                                           " document.getElementById('out').textContent = 'asked';",
                                   "<input id=c type=color>"));
    load(server->url("/web/own.html"));
    ASSERT_TRUE(shown({30, 105}));
    const int windows = toolkitWindows();
    click({120, 130});
    ASSERT_TRUE(waitFor([&] { return out() == "asked"; }));
    webView->pageKey({0xff67, 0});
    webView->pageKey({0xffc7, platform::ui::KeyPress::kShift});
    loop().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(toolkitWindows(), windows);
    EXPECT_FALSE(alert());
}

// A file field's button opens no file dialog of the engine's: the parent is told in the window
// that files cannot be chosen here, and the log says so once a tap; the page goes on.
TEST_F(PagePopups, AFileFieldTellsTheParentNoFileCanBeChosenHere)
{
    std::vector<std::string> logged;
    platform::Log::setSink([&logged](const std::string& line) { logged.push_back(line); });
    servePage("/web/file.html", pageTapping("document.getElementById('f').click(); document.getElementById('out').textContent = 'asked';",
                                    "<input id=f type=file onchange=\"document.getElementById('out').textContent = 'chosen'\">"));
    load(server->url("/web/file.html"));
    ASSERT_TRUE(shown({30, 105}));
    const int windows = toolkitWindows();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        click({120, 130});
        ASSERT_TRUE(alertShows());
        EXPECT_EQ(alert()->message(), "此页面无法选择文件");
        EXPECT_FALSE(alert()->alertTitle());
        EXPECT_EQ(buttons(), std::vector<std::string>{"确定"});
        EXPECT_EQ(toolkitWindows(), windows) << "no engine dialog outside the window";
        tapAlertButton("确定");
        EXPECT_EQ(out(), "asked");
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(), [](const std::string& line) { return line.find("asked to choose a file; refused") != std::string::npos; }), round);
    }
    platform::Log::setSink({});
}

// A page's dialog text with a lone UTF-16 half (which script strings may hold) shows with the
// replacement character in its place, as valid text; the page still gets the answer.
TEST_F(PagePopups, ADialogsLoneSurrogateShowsAsTheReplacementCharacter)
{
    servePage("/web/half.html", pageTapping("document.getElementById('out').textContent = String(prompt('半\\ud800个', '\\udc00小'));"));
    load(server->url("/web/half.html"));
    ASSERT_TRUE(shown({30, 105}));
    click({120, 130});
    ASSERT_TRUE(alertShows());
    EXPECT_EQ(alert()->message(), "半\uFFFD个");
    ASSERT_EQ(alert()->textFields().size(), 1u);
    EXPECT_EQ(alert()->textFields()[0]->text(), "\uFFFD小");
    tapAlertButton("确定");
    ASSERT_TRUE(waitFor([&] { return out() == "\uFFFD小"; })) << out();
}
