/*
 * Builds the alert or action sheet for a page's request and presents it on the screen at the end
 * of the window's presented chain. The caller's answer callback moves into a shared pointer held
 * by the button handlers, so whichever button runs can call it after the function has returned.
 * Page dialogs and the not-answering question first check where the web view stands among the
 * presented screens, while the option menu only needs a window that has a screen.
 */
#include "platform/ui/WebViewPopups.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <memory>

namespace platform::ui {

namespace {

constexpr const char* kTextOK = "确定";
constexpr const char* kTextCancel = "取消";
constexpr const char* kTextNotAnswering = "网页无响应";
constexpr const char* kTextNotAnsweringMessage = "此网页没有响应，可以等待它恢复，或停止它。";
constexpr const char* kTextEndPage = "停止网页";
constexpr const char* kTextWait = "等待";

std::shared_ptr<ViewController> screenInFront(const View& webView)
{
    auto window = webView.window();
    return window ? window->topPresentedViewController() : nullptr;
}

// Whether a screen presented over the one holding the web view hides it (an alert or pop-up shows
// it through).
bool isUnderAPresentedScreen(const View& webView, const Window& window)
{
    // Walks from the root towards the front. The style is tested before holderFound is set, so a
    // full-screen screen that itself holds the web view does not count as hiding it. With a root
    // holding the web view, then an alert, then a full-screen screen, the third step returns true.
    bool holderFound = false;
    for (auto screen = window.rootViewController(); screen; screen = screen->presentedViewController()) {
        if (holderFound && screen->modalPresentationStyle() == ViewController::PresentationStyle::FullScreen)
            return true;
        if (auto view = screen->viewIfLoaded(); view && webView.isWithin(*view))
            holderFound = true;
    }
    // Also reached when no screen's loaded view contains the web view, which then counts as
    // uncovered.
    return false;
}

bool isInSight(const View& webView)
{
    // A web view whose own flag is clear is still out of sight when an ancestor is hidden, so the
    // whole superview chain is checked.
    for (const View* view = &webView; view; view = view->superview().get()) {
        if (view->isHidden())
            return false;
    }
    auto window = webView.window();
    return window && !isUnderAPresentedScreen(webView, *window);
}

}

void presentPageDialog(const View& webView, const PageDialog& dialog, PageDialogAnswer answer)
{
    // Null without a window or a root controller. The test below checks it first, because it goes
    // on to dereference the window.
    auto screen = screenInFront(webView);
    // A page under another screen does not ask over it: its dialog is refused, as one of a tab in
    // the background.
    if (!screen || isUnderAPresentedScreen(webView, *webView.window())) {
        answer(false, {});
        return;
    }
    auto alert = AlertController::make(std::nullopt, dialog.message);
    // Shared by the buttons: whichever runs answers; an alert dismissed otherwise drops it.
    auto shared = std::make_shared<PageDialogAnswer>(std::move(answer));
    // Stays empty for an alert or a confirm, so their OK button answers with an empty string.
    std::weak_ptr<TextField> field;
    if (dialog.kind == PageDialog::Kind::Prompt)
        field = alert->addTextField([&](TextField& text) { text.setText(dialog.defaultText); });
    if (dialog.kind != PageDialog::Kind::Alert)
        alert->addAction(AlertAction::make(kTextCancel, AlertAction::Style::Cancel, [shared](AlertAction&) { (*shared)(false, {}); }));
    // An alert's one button is its only answer: Escape gives it as Return does.
    const auto okStyle = dialog.kind == PageDialog::Kind::Alert ? AlertAction::Style::Cancel : AlertAction::Style::Default;
    alert->addAction(AlertAction::make(kTextOK, okStyle, [shared, field](AlertAction&) {
        auto text = field.lock();
        (*shared)(true, text ? text->text() : std::string());
    }));
    screen->present(alert, true);
}

void presentPageOptionMenu(const View& webView, const PageOptionMenu& menu, PageOptionMenuAnswer answer)
{
    auto screen = screenInFront(webView);
    if (!screen) {
        answer(std::nullopt);
        return;
    }
    auto sheet = AlertController::make(std::nullopt, std::nullopt, AlertController::Style::ActionSheet);
    auto shared = std::make_shared<PageOptionMenuAnswer>(std::move(answer));
    for (const auto& item : menu.items) {
        // The answer gets the item's own index field, not its position in the loop, so the two may
        // differ.
        auto action = AlertAction::make(item.label, AlertAction::Style::Default, [shared, index = item.index](AlertAction&) { (*shared)(index); });
        action->setEnabled(item.enabled);
        sheet->addAction(action);
    }
    sheet->addAction(AlertAction::make(kTextCancel, AlertAction::Style::Cancel, [shared](AlertAction&) { (*shared)(std::nullopt); }));
    screen->present(sheet, true);
}

bool askToEndPage(const View& webView, PageNotAnsweringAnswer answer)
{
    auto screen = screenInFront(webView);
    // The answer is not called on this path: false alone tells the caller that nothing was asked.
    if (!screen || !isInSight(webView))
        return false;
    auto alert = AlertController::make(kTextNotAnswering, kTextNotAnsweringMessage);
    auto shared = std::make_shared<PageNotAnsweringAnswer>(std::move(answer));
    alert->addAction(AlertAction::make(kTextWait, AlertAction::Style::Cancel, [shared](AlertAction&) { (*shared)(false); }));
    alert->addAction(AlertAction::make(kTextEndPage, AlertAction::Style::Destructive, [shared](AlertAction&) { (*shared)(true); }));
    screen->present(alert, true);
    return true;
}

}
