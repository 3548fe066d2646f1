#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/TextEditorClient.h"
#include "platform/ui/TextView.h"

#include <optional>
#include <string>

namespace vq {

// A text view that draws a grey hint while it holds no text. The hint is always in the 15-point
// system font, whatever font the text uses. It redraws on an edit of any text view (as the
// phone's text-change news reached it from any sender); its own edits are what matter.
class CustomTextView : public platform::ui::TextView, private platform::ui::TextEditorClient {
public:
    explicit CustomTextView(const platform::Rect& frame = {});
    ~CustomTextView() override;
    CustomTextView(const CustomTextView&) = delete;
    CustomTextView& operator=(const CustomTextView&) = delete;
    static std::shared_ptr<CustomTextView> make(const platform::Rect& frame = {});
    std::string className() const override { return "CustomTextView"; }

    const std::string& placeHolder() const { return m_placeHolder; }
    void setPlaceHolder(std::string placeHolder);
    // Light grey when none was set.
    platform::Color placeHolderColor() const;
    void setPlaceHolderColor(std::optional<platform::Color> color);

    void draw(platform::GraphicsContext& context, const platform::Rect& dirty) override;

private:
    void textEditorDidChange(platform::ui::TextEditor&) override { setNeedsDisplay(); }

    std::string m_placeHolder;
    std::optional<platform::Color> m_placeHolderColor;
};

}
