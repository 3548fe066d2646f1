/*
 * Walks the window's view tree and prints one line per fact for a script, then writes such text to
 * a file in one step. The header lines come first: scale, front screen, title and alert. Layout is
 * then brought up to date before the recursive walk, which passes down the rectangle still visible
 * so that each printed position is the part on screen.
 */
#include "platform/display/ScreenDescription.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Control.h"
#include "platform/ui/FrontScreen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::display {

namespace {

void describeRect(std::ostringstream& out, const Rect& rect)
{
    out << std::lround(rect.minX()) << ' ' << std::lround(rect.minY()) << ' ' << std::lround(rect.width()) << ' '
        << std::lround(rect.height());
}

// Visible texts and scroll positions in tree order, each clipped to what its ancestors show.
void describeViews(std::ostringstream& out, const std::shared_ptr<ui::View>& view, const Rect& visible)
{
    // A hidden or nearly transparent view takes its whole subtree out of the description.
    if (view->isHidden() || view->alpha() < 0.01)
        return;
    // Bounds are converted to window coordinates, so frames at different depths can be
    // intersected.
    const Rect frame = view->convertRect(view->bounds(), nullptr);
    const Rect shown = frame.intersection(visible);
    if (shown.isEmpty())
        return;
    if (auto text = ui::displayedText(*view); text && text->find_first_not_of(' ') != std::string::npos) {
        out << "text " << *text << '\t';
        describeRect(out, shown);
        out << '\n';
    } else if (dynamic_cast<ui::Control*>(view.get()) && view->isUserInteractionEnabled()) {
        // A control without words (an icon button) is still something to click.
        out << "control " << view->className() << '\t';
        describeRect(out, shown);
        out << '\n';
    }
    // Separate from the test above: a view that already gave a text or control line still reports
    // its scroll position.
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(view.get())) {
        out << "scroll " << scroll->className() << ' ' << std::lround(scroll->contentOffset().x) << ' '
            << std::lround(scroll->contentOffset().y) << '\t';
        describeRect(out, shown);
        out << '\n';
    }
    // Only a clipping view narrows what its children may show. If it shows 0 to 100 across, a
    // child from 80 to 140 is reported as 80 to 100; under a view that does not clip, the
    // ancestors' limit stays.
    const Rect inner = view->clipsToBounds() ? shown : visible;
    for (const auto& subview : view->subviews())
        describeViews(out, subview, inner);
}

}

std::string describeScreen(const std::shared_ptr<ui::Window>& window, double scale)
{
    std::ostringstream out;
    out << "scale " << scale << '\n';
    // Without a window the scale line is the whole description.
    if (!window)
        return out.str();
    if (auto top = ui::frontController(*window))
        out << "screen " << top->className() << '\n';
    out << "title " << ui::frontNavigationTitle(*window) << '\n';
    if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(window->topPresentedViewController())) {
        out << "alert " << alert->alertTitle().value_or("") << '\t' << alert->message().value_or("") << '\n';
    }
    window->layoutIfNeeded();
    describeViews(out, window, window->bounds());
    return out.str();
}

bool writeScreenDescription(const std::string& description, const std::string& path)
{
    // The temporary file lies beside the target, so the rename stays within one folder.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file << description;
        // Flushing here catches a failed write, such as a full disk, before the old description is
        // replaced; the block then closes the file ahead of the rename.
        if (!file.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

}
