#pragma once

#include "platform/foundation/Regex.h"
#include "platform/graphics/DrawingHandles.h"
#include "platform/ui/AttributedLabel.h"
#include "kit/QWEmojiLabelDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// A multi-line label for chat texts: emoji codes ("/::)") shown as inline images, web addresses,
// phone numbers, e-mail addresses and, on request, "@" mentions and "#topics#" as links that are
// reported to the delegate. Main thread only.
class MxlLabel : public platform::ui::AttributedLabel {
public:
    enum LinkType : std::uint64_t { URL = 0, PhoneNumber = 1, Email = 2, At = 3, PoundSign = 4 };

    // An emoji of the shown text: one object replacement character and the image it stands for.
    struct EmojiRun {
        platform::Range range;
        std::string imageName;
        bool operator==(const EmojiRun&) const = default;
    };

    static std::shared_ptr<MxlLabel> make(const platform::Rect& frame = {});
    explicit MxlLabel(const platform::Rect& frame = {});
    std::string className() const override { return "MxlLabel"; }

    const std::string& emojiText() const { return m_emojiText; }
    void setEmojiText(std::string text);
    std::shared_ptr<QWEmojiLabelDelegate> emojiDelegate() const { return m_emojiDelegate.lock(); }
    void setEmojiDelegate(std::weak_ptr<QWEmojiLabelDelegate> delegate) { m_emojiDelegate = std::move(delegate); }

    bool disableEmoji() const { return m_disableEmoji; }
    void setDisableEmoji(bool);
    bool disableThreeCommon() const { return m_disableThreeCommon; }
    void setDisableThreeCommon(bool);
    bool isNeedAtAndPoundSign() const { return m_isNeedAtAndPoundSign; }
    void setIsNeedAtAndPoundSign(bool);
    void setLineBreakMode(platform::LineBreakMode);
    // A pattern for emoji codes in place of the built-in one; empty clears it.
    const std::string& customEmojiRegex() const { return m_customEmojiRegex; }
    void setCustomEmojiRegex(std::string pattern);
    // A property list of the bundle (".plist" added when missing) mapping codes to image names.
    const std::string& customEmojiPlistName() const { return m_customEmojiPlistName; }
    void setCustomEmojiPlistName(std::string name);
    const std::map<std::string, std::string>& customEmojiDictionary() const { return m_customEmojiDictionary; }
    bool isFold() const { return m_isFold; }
    void setIsFold(bool fold) { m_isFold = fold; setNeedsDisplay(); }

    // The built-in code table: the chat codes of the shared emotion table.
    static const std::map<std::string, std::string>& emojiDictionary();
    // The text with its emoji replaced, and where they stand.
    std::pair<std::string, std::vector<EmojiRun>> mutableAttributeStringWithEmojiText(const std::string& text) const;
    const std::vector<EmojiRun>& emojiRuns() const { return m_emojiRuns; }
    // Where an emoji image is drawn, in the label's coordinates.
    std::optional<platform::Rect> emojiRect(std::size_t index) const;
    // The link under a point, laid out as drawn (emoji included).
    std::optional<Link> emojiLinkAtPoint(platform::Point) const;

    platform::Size sizeThatFits(platform::Size) const override;
    void draw(platform::GraphicsContext&, const platform::Rect&) override;
    static std::int32_t getTextLines(const std::string&) { return 3; }

    // The long-press copy sheet ("复制", "取消"); both buttons only restore the background.
    void registerCopyAction();
    bool copyEnableAlready() const { return m_copyEnableAlready; }
    // Writes the built-in code list and its table of "Expression_<n>" names to the documents folder.
    static bool initPlist();

    void touchesBegan(const platform::ui::Touch&) override;
    void touchesEnded(const platform::ui::Touch&) override;
    void touchesCancelled(const platform::ui::Touch&) override;

private:
    void commonInit();
    void refresh();
    void findLinks();
    void didSelectLink(const std::string& replacement);
    void longPressAction(platform::ui::GestureRecognizer&);
    // A layout of the shown text at the width; the caller unrefs it.
    PangoLayout* layout(double width) const;
    double emojiHeight() const;
    platform::Point layoutOrigin(PangoLayout*) const;

    std::string m_emojiText;
    std::weak_ptr<QWEmojiLabelDelegate> m_emojiDelegate;
    bool m_disableEmoji = false;
    bool m_disableThreeCommon = false;
    bool m_isNeedAtAndPoundSign = false;
    std::string m_customEmojiRegex;
    std::optional<platform::Regex> m_customEmojiRegularExpression;
    std::string m_customEmojiPlistName;
    std::map<std::string, std::string> m_customEmojiDictionary;
    bool m_copyEnableAlready = false;
    bool m_isFold = false;
    std::vector<EmojiRun> m_emojiRuns;
    std::optional<Link> m_pressedLink;
};

}
