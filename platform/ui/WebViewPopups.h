#pragma once

#include "platform/ui/WebPagePopup.h"

namespace platform::ui {

class View;

// A page's dialogs and option menus as the platform shows them, inside the window over the screen
// in front: an alert ("确定", with "取消" for a confirm and a prompt, whose field holds the page's
// text) and an action sheet of the menu's items with "取消". A web view that is on no window's
// screen, or under a screen presented over its own, answers as refused.
void presentPageDialog(const View& webView, const PageDialog&, PageDialogAnswer);
void presentPageOptionMenu(const View& webView, const PageOptionMenu&, PageOptionMenuAnswer);
// A page that stopped answering, as browsers have it: a web view the parent sees asks whether to
// end the page or wait ("停止网页", "等待") and returns true; one out of sight (another tab, a
// screen behind) asks nothing and returns false.
bool askToEndPage(const View& webView, PageNotAnsweringAnswer);

}
