#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

// The transient progress and message overlay: a rounded box in the middle of the view it covers,
// with a spinner, a custom view or nothing above a label and a detail label. It covers the whole
// view and takes its touches while shown. Several on one view stack; the last added is on top.
// Main thread.
class ProgressHUD : public View {
public:
    enum class Mode { Indeterminate, CustomView, Text };
    using Completion = std::function<void()>;

    static constexpr double kAnimationDuration = 0.3;

    // A new overlay on the view (the key window when none), shown, removed from the view when
    // hidden. Null when there is neither a view nor a key window.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(std::shared_ptr<View> view, bool animated);
    // Hides the overlay added last among the view's direct subviews (key window when none);
    // false when there is none.
    static bool hideHUDForView(std::shared_ptr<View> view, bool animated);
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);
    static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(const std::shared_ptr<View>& view);

    // Covers `view`'s bounds; not yet added to it.
    static std::shared_ptr<ProgressHUD> make(const std::shared_ptr<View>& view);
    explicit ProgressHUD(const Rect& frame = {});
    ~ProgressHUD() override;
    std::string className() const override { return "ProgressHUD"; }

    Mode mode() const { return m_mode; }
    void setMode(Mode);
    const std::string& labelText() const { return m_label->text(); }
    void setLabelText(std::string);
    const Font& labelFont() const { return m_label->font(); }
    void setLabelFont(const Font&);
    const std::string& detailsLabelText() const { return m_detailsLabel->text(); }
    void setDetailsLabelText(std::string);
    const Font& detailsLabelFont() const { return m_detailsLabel->font(); }
    void setDetailsLabelFont(const Font&);
    // Shown above the labels in CustomView mode.
    const std::shared_ptr<View>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View>);

    // The box is never smaller than this.
    Size minSize() const { return m_minSize; }
    void setMinSize(Size);
    double margin() const { return m_margin; }
    void setMargin(double);
    // Darkens the covered view around the box.
    bool dimBackground() const { return m_dimBackground; }
    void setDimBackground(bool dim) { m_dimBackground = dim; setNeedsDisplay(); }
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    // Runs once the overlay has finished hiding.
    void setCompletionBlock(Completion completion) { m_completion = std::move(completion); }

    void show(bool animated);
    void hide(bool animated);
    // Hides after `delay` seconds of the shared clock; a later show or hide replaces the wait.
    void hide(bool animated, double delay);
    // Shown and not yet hiding.
    bool isShowing() const { return m_showing; }
    // Hidden for good (the completion has run).
    bool isFinished() const { return m_finished; }

    // The parts, for layout checks and testers.
    const Rect& bezelFrame() const { return m_bezel; }
    const std::shared_ptr<Label>& label() const { return m_label; }
    const std::shared_ptr<Label>& detailsLabel() const { return m_detailsLabel; }
    const std::shared_ptr<View>& indicator() const { return m_indicator; }

    void layoutSubviews() override;
    void draw(GraphicsContext&, const Rect& rect) override;

private:
    void cancelDelayedHide();
    void finish();
    void updateIndicator();

    Mode m_mode = Mode::Indeterminate;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<Label> m_detailsLabel;
    std::shared_ptr<View> m_indicator;
    std::shared_ptr<View> m_customView;
    Size m_minSize;
    double m_margin = 20;
    bool m_dimBackground = false;
    bool m_removeOnHide = false;
    Completion m_completion;
    bool m_showing = false;
    bool m_finished = false;
    RunLoop::TimerId m_delayedHide = 0;
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
    Rect m_bezel;
};

}
