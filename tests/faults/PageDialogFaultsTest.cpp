#include "kit/VXQWebViewController.h"

#include "platform/testing/PageElements.h"
#include "tests/kit/web/WebPageFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// A page that opens a dialog while its screen is out of sight: the dialog is refused at once (no
// screen to show it on) and the page goes on with the refusal as its answer.
struct OutOfSightDialog {
    std::string name;
    std::string script;
    // What the dialog's call answered, as the page wrote it into its title.
    std::string answered;
};

std::ostream& operator<<(std::ostream& out, const OutOfSightDialog& fault)
{
    return out << fault.name;
}

const OutOfSightDialog kOutOfSightDialogs[] = {
    {"Alert", "alert('看这里'); document.title = 'after';", "after"},
    {"Confirm", "document.title = String(confirm('确定吗'));", "false"},
    {"Prompt", "document.title = String(prompt('写点什么', '默认'));", "null"},
    {"ManyAlerts", "for (var i = 0; i < 50; i++) alert(i); document.title = 'after';", "after"},
};

class PageDialogFaultTest : public vqtest::WebPageTest, public ::testing::WithParamInterface<OutOfSightDialog> {};

}

TEST_P(PageDialogFaultTest, ADialogOutOfSightIsRefusedAndTheClientGoesOn)
{
    servePage("/pages/dialog.html", "<title>before</title><p>页面</p><script>addEventListener('message', function () { "
        + GetParam().script + " });</script>");
    auto screen = vq::VXQWebViewController::make();
    screen->setWebUrl(page("dialog.html"));
    navigation->pushViewController(screen, false);
    settle(*screen->webView());
    auto over = platform::ui::ViewController::make();
    navigation->pushViewController(over, false);
    tester->pumpUntilIdle();

    screen->webView()->evaluateScript("postMessage('go', '*')", {});
    ASSERT_TRUE(waitFor([&] { return platform::testing::pageAnswer(*screen->webView(), "document.title") == GetParam().answered; }));
    EXPECT_FALSE(tester->alert()) << "nothing shows over the screen in front";
    navigation->popViewController(false);
    tester->pumpUntilIdle();
    EXPECT_FALSE(tester->shows("重新加载")) << "the page lives on";
}

INSTANTIATE_TEST_SUITE_P(PageDialogs, PageDialogFaultTest, ::testing::ValuesIn(kOutOfSightDialogs),
    [](const ::testing::TestParamInfo<OutOfSightDialog>& row) { return row.param.name; });
