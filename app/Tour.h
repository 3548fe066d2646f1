#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Window;
}

namespace vq {

// Records a walk through the running client: each step paints the window to a numbered PNG in
// the screens folder, prints one line (screen, title, what it shows), and finish() writes an
// index.html that shows the steps in order.
class Tour {
public:
    explicit Tour(std::filesystem::path screensFolder);

    // False when the window could not be painted.
    bool shoot(const std::shared_ptr<platform::ui::Window>& window, const std::string& step);
    bool finish() const;

    const std::filesystem::path& folder() const { return m_folder; }
    std::size_t count() const { return m_steps.size(); }

    // Runs the main loop until the condition holds or the seconds pass (real time).
    static bool waitFor(const std::function<bool()>& condition, double seconds = 15);
    // Lets the screen settle: what is queued runs and animations end.
    static void settle();
    // Runs after each step is shot (a visible tour shows the step for a while).
    static void setStepObserver(std::function<void()> observer);

private:
    static std::function<void()>& stepObserver();

    struct Step {
        std::string file;
        std::string name;
        std::string screen;
        std::string title;
        std::string shows;
    };

    std::filesystem::path m_folder;
    std::vector<Step> m_steps;
};

}
