#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// A page's script dialog (alert, confirm, prompt), shown by the client as its own alert.
struct PageDialog {
    enum class Kind { Alert, Confirm, Prompt };
    Kind kind = Kind::Alert;
    std::string message;
    // A prompt's text before the parent types.
    std::string defaultText;
};
// The parent's answer: accepted or not, and a prompt's text. Called once; a dropped answer
// counts as not accepted.
using PageDialogAnswer = std::function<void(bool accepted, const std::string& text)>;

// A page's option menu (a <select>), shown by the client as an action sheet.
struct PageOptionMenu {
    struct Item {
        std::string label;
        bool enabled = true;
        // The engine's index of the item.
        int index = 0;
    };
    // Choosable items only, in the page's order.
    std::vector<Item> items;
};
// The engine's index of the chosen item; nullopt when the parent chose none.
using PageOptionMenuAnswer = std::function<void(std::optional<int> chosen)>;

// Whether a page that stopped answering is ended (its page is lost, as when its web process
// crashes) or waited on. Called at most once; a dropped answer waits.
using PageNotAnsweringAnswer = std::function<void(bool end)>;

}
