// A page's dialogs and option menus: any bytes as what the engine hands over (the first byte picks
// alert, confirm, prompt or option menu; the rest, cut at NUL bytes, is the message and a prompt's
// text, or the menu's labels), shown as the client's alert or action sheet inside the window, laid
// out and painted, then answered by its first or last button. The page hears exactly one answer.
#include "platform/render/ViewRenderer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebViewPopups.h"
#include "platform/ui/Window.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> partsOf(const std::string& text)
{
    std::vector<std::string> parts{""};
    for (char c : text) {
        if (c == '\0')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

struct Screen {
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::ViewController> front;
    std::shared_ptr<platform::ui::View> page;
};

// The window with a screen in front and the page's view on it. Kept for the whole run.
Screen& screen()
{
    static Screen* const made = [] {
        auto* parts = new Screen;
        parts->window = platform::ui::Window::make({0, 0, 320, 480});
        parts->front = platform::ui::ViewController::make();
        parts->window->setRootViewController(parts->front);
        parts->window->makeKeyAndVisible();
        parts->page = platform::ui::View::make({0, 0, 320, 480});
        parts->front->view()->addSubview(parts->page);
        return parts;
    }();
    return *made;
}

void answerShownAlert(Screen& shown, bool first)
{
    auto alert = std::dynamic_pointer_cast<platform::ui::AlertController>(shown.window->topPresentedViewController());
    if (!alert)
        std::abort();
    shown.window->layoutIfNeeded();
    platform::ViewRenderer::render(*shown.window, 1);
    const auto actions = alert->displayedActions();
    if (actions.empty())
        std::abort();
    alert->tapAction(first ? actions.front() : actions.back());
    if (shown.window->topPresentedViewController() == alert)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    auto& shown = screen();
    const auto parts = partsOf(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    const bool first = data[0] & 0x10;
    int answers = 0;
    switch (data[0] % 4) {
    case 3: {
        platform::ui::PageOptionMenu menu;
        for (std::size_t i = 0; i < parts.size(); ++i)
            menu.items.push_back({parts[i], i % 3 != 2, static_cast<int>(i)});
        platform::ui::presentPageOptionMenu(*shown.page, menu, [&answers, count = parts.size()](std::optional<int> chosen) {
            ++answers;
            if (chosen && (*chosen < 0 || static_cast<std::size_t>(*chosen) >= count))
                std::abort();
        });
        break;
    }
    default: {
        platform::ui::PageDialog dialog;
        dialog.kind = static_cast<platform::ui::PageDialog::Kind>(data[0] % 4);
        dialog.message = parts[0];
        dialog.defaultText = parts.size() > 1 ? parts[1] : std::string();
        platform::ui::presentPageDialog(*shown.page, dialog, [&answers](bool, const std::string&) { ++answers; });
        break;
    }
    }
    answerShownAlert(shown, first);
    if (answers != 1)
        std::abort();
    return 0;
}
