/*
 * Keeps a record of what the window showed at each step of the walk, and runs the main loop
 * between steps. shoot reads the screen through a ScreenTester, paints it to a file, prints a line
 * and appends a Step; finish later turns the collected steps into one HTML page in the same
 * folder. The steps belong to one Tour, while the observer and the waits are static and so shared
 * by the process.
 */
#include "app/Tour.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/HtmlText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <sstream>

namespace vq {

namespace {

constexpr std::size_t kShownTextLimit = 160;
constexpr double kSettleSeconds = 0.5;

// Cuts at a character boundary of UTF-8.
std::string shortened(const std::string& text)
{
    if (text.size() <= kShownTextLimit)
        return text;
    std::size_t cut = kShownTextLimit;
    // Steps back over continuation bytes (10xxxxxx). With 54 three-byte characters, 162 bytes, the
    // cut starts at 160, inside the last character, and moves to 159, which keeps 53 whole ones.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "…";
}

}

Tour::Tour(std::filesystem::path screensFolder) : m_folder(std::move(screensFolder)) {}

bool Tour::shoot(const std::shared_ptr<platform::ui::Window>& window, const std::string& step)
{
    platform::testing::ScreenTester tester{window};
    Step entry;
    char file[32];
    // The number is one past the steps stored so far, so the first file is 01.png. The lines
    // printed below show the same number because the entry is appended after them.
    std::snprintf(file, sizeof file, "%02zu.png", m_steps.size() + 1);
    entry.file = file;
    entry.name = step;
    entry.screen = tester.topScreenName();
    if (auto alert = tester.alert())
        entry.screen += " + alert";
    auto top = tester.topController();
    entry.title = tester.navigationTitle();
    if (entry.title.empty() && top)
        entry.title = top->title();
    std::string shows;
    for (const auto& text : tester.visibleTexts()) {
        if (text.empty())
            continue;
        shows += (shows.empty() ? "" : " / ") + text;
    }
    entry.shows = shortened(shows);

    // A label given room for its lines shows them all.
    for (const auto& label : tester.labelsCutShort())
        std::printf("[%02zu] a label shows %d of its %d lines: %s\n", m_steps.size() + 1, label.shownLines, label.wantedLines,
            shortened(label.text).c_str());

    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    const bool painted = tester.snapshot((m_folder / entry.file).string());
    std::printf("[%02zu] %s — %s | title: %s | shows: %s%s\n", m_steps.size() + 1, step.c_str(), entry.screen.c_str(),
        entry.title.empty() ? "-" : entry.title.c_str(), entry.shows.empty() ? "-" : entry.shows.c_str(),
        painted ? "" : " (not painted)");
    std::fflush(stdout);
    // Appended even when the painting failed, so the numbering and the page still count the step.
    m_steps.push_back(std::move(entry));
    if (stepObserver())
        stepObserver()();
    return painted;
}

bool Tour::finish() const
{
    std::ostringstream html;
    html << "<!doctype html>\n<html lang=\"zh\"><head><meta charset=\"utf-8\"><title>Vaxiqo tour</title>\n"
         << "<style>body{font-family:sans-serif;background:#f2f2f2;margin:24px}"
         << "figure{display:inline-block;vertical-align:top;width:300px;margin:0 16px 24px 0}"
         << "img{width:300px;border:1px solid #ccc;background:#fff}figcaption{font-size:13px;color:#333}"
         << "small{color:#777}</style></head><body>\n<h1>Vaxiqo: a walk through the client</h1>\n";
    std::size_t number = 0;
    for (const auto& step : m_steps) {
        // The texts read from the screen are escaped for HTML; the file name is digits and ".png"
        // from shoot and needs none.
        html << "<figure><img src=\"" << step.file << "\" alt=\"" << platform::htmlEscaped(step.name) << "\"><figcaption><b>"
             << ++number << ". " << platform::htmlEscaped(step.name) << "</b><br>" << platform::htmlEscaped(step.screen);
        if (!step.title.empty())
            html << " — " << platform::htmlEscaped(step.title);
        html << "<br><small>" << platform::htmlEscaped(step.shows) << "</small></figcaption></figure>\n";
    }
    html << "</body></html>\n";
    return platform::files::writeAtomically(m_folder / "index.html", html.str(), 0644);
}

std::function<void()>& Tour::stepObserver()
{
    // Made on first use and empty until an observer is set, which is why shoot tests it before the
    // call.
    static std::function<void()> observer;
    return observer;
}

void Tour::setStepObserver(std::function<void()> observer)
{
    stepObserver() = std::move(observer);
}

bool Tour::waitFor(const std::function<bool()>& condition, double seconds)
{
    // A condition that is never true turns this into a timed pause during which the loop still
    // runs.
    return platform::RunLoop::main().runUntil(condition, seconds);
}

void Tour::settle()
{
    // The push client's long poll is always pending, so the loop is never quite idle: a short cap
    // lets queued work and animations finish without waiting on it.
    platform::RunLoop::main().runUntilIdle(kSettleSeconds);
}

}
