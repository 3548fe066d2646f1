/*
 * Gives links from two sources, the URL opener and the application, to one function that sorts
 * them. A phone link shows an alert from which the number can be copied, a web address goes to the
 * desktop through xdg-open, and anything else is only logged. None of this happens before the
 * install function has run.
 */
#include "platform/display/DesktopLinks.h"

#include "platform/devices/URLOpener.h"
#include "platform/foundation/Log.h"
#include "platform/net/WebAddress.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

#include <spawn.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <thread>

// Passed on to the spawned program, which thus gets this process's environment, including what it
// needs to find the display.
extern char** environ;

namespace platform::display {

namespace {

constexpr const char* kCopyNumber = "复制号码";
constexpr const char* kCloseAlert = "关闭";
constexpr const char* kCopied = "已复制";
constexpr double kCopiedShownSeconds = 1.5;

// A short word that the copy happened: the clipboard itself shows nothing.
void showCopied()
{
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window)
        return;
    auto hud = ui::ProgressHUD::showHUDAddedTo(window, true);
    hud->setMode(ui::ProgressHUD::Mode::Text);
    hud->setLabelText(kCopied);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kCopiedShownSeconds);
}

void openInBrowser(const std::string& url)
{
    // The address is one argument of the program, never a shell's text.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Searches the PATH and returns an error number directly, zero on success. Only the redacted
    // address is logged.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::write("URL opener: xdg-open is not available for " + Log::redactedUrl(url));
        return;
    }
    // The child has to be waited for or it would remain as a zombie; a detached thread does so
    // without holding up the caller. It captures just the pid, so it may outlast this function.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

void showNumber(const std::string& number)
{
    auto window = ui::Application::sharedApplication().keyWindow();
    auto top = window ? window->topPresentedViewController() : nullptr;
    // The alert needs a controller to present it; without one the number is not shown.
    if (!top)
        return;
    auto alert = ui::AlertController::make(number, std::nullopt);
    alert->addAction(ui::AlertAction::make(kCloseAlert, ui::AlertAction::Style::Cancel));
    // The action runs after this function has returned, so it holds its own copy of the number.
    alert->addAction(ui::AlertAction::make(kCopyNumber, ui::AlertAction::Style::Default,
        [number](ui::AlertAction&) {
            ui::Pasteboard::generalPasteboard().setString(number);
            showCopied();
        }));
    top->present(alert, true);
}

// The number of a "tel:" or "tel://" link; nothing when it is not a phone link.
std::optional<std::string> phoneNumberOf(const std::string& url)
{
    if (url.rfind("tel:", 0) != 0)
        return std::nullopt;
    std::string number = url.substr(4);
    if (number.rfind("//", 0) == 0)
        number = number.substr(2);
    if (number.empty())
        return std::nullopt;
    return number;
}

void handOffLink(const std::string& url)
{
    // A phone link without a number falls through to the web address test.
    if (auto number = phoneNumberOf(url))
        showNumber(*number);
    else if (isWebAddress(url))
        openInBrowser(url);
    else
        Log::write("URL opener: the desktop opens web addresses and phone numbers only");
}

}

void installDesktopLinks()
{
    // Both entry points need the handler, as either can be asked to open a link.
    URLOpener::setHandoff(handOffLink);
    ui::Application::sharedApplication().setOpenURLHandoff(handOffLink);
}

}
