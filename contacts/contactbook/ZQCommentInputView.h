#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

class ZQCommentInputView;

// Told of what the comment bar sends and of each change of its height.
class ZQCommentInputViewDelegate {
public:
    virtual ~ZQCommentInputViewDelegate() = default;
    virtual void ZQCommentInputViewDidComment(ZQCommentInputView& view, const std::string& comment) = 0;
    // Positive when the bar grew.
    virtual void inputViewHeightChanged(double change) = 0;
};

// A comment bar pinned to the bottom of a screen: it grows upwards with its text up to five
// lines, sends its text to its delegate on the return key, and answers the keyboard's did-show
// only while its own text view is editing. Also the contact book's and the mailbox's text measure.
class ZQCommentInputView : public platform::ui::View, public platform::ui::TextViewDelegate {
public:
    static constexpr double kFontSize = 16;
    static constexpr double kBarPadding = 25;
    static constexpr int kMaxLines = 5;

    explicit ZQCommentInputView(const platform::Rect& frame);
    ~ZQCommentInputView() override;
    static std::shared_ptr<ZQCommentInputView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "ZQCommentInputView"; }

    // The height of one line of the bar: the measured "高度" at the screen's width, + 25.
    static double oneLineHeight();
    static double findHeightForText(const std::optional<std::string>& text, double width, const platform::Font& font);
    static platform::Size calculateTextWidth(const std::string& text, const platform::Font& font);

    // Held weakly: the screen owns the bar.
    std::shared_ptr<ZQCommentInputViewDelegate> inputViewDelegate() const { return m_inputViewDelegate.lock(); }
    void setInputViewDelegate(std::weak_ptr<ZQCommentInputViewDelegate> delegate) { m_inputViewDelegate = std::move(delegate); }
    const std::shared_ptr<platform::ui::TextView>& getInputTextField();
    double oldFrameHeight() const { return m_oldFrameHeight; }

    void show();
    void becomeFirstResponderForInputTextField();
    void resignFirstResponderTextField();
    void keyboardDidShow();

    bool textViewShouldChangeTextInRange(platform::ui::TextView&, platform::Range, const std::string& replacement) override;
    void textViewDidChange(platform::ui::TextView&) override;

    void layoutSubviews() override;

private:
    // Scrolls the text down when the caret lies below what shows: its bottom then stands 8
    // points above the view's bottom.
    void keepCaretInSight();
    void build();

    std::shared_ptr<platform::ui::TextView> m_inputTextField;
    std::weak_ptr<ZQCommentInputViewDelegate> m_inputViewDelegate;
    double m_oldFrameHeight = 0;
    platform::NotificationCenter::Token m_keyboardObserver = 0;
};

}
