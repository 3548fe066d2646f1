/*
 * Builds the picture and voice parts of a message as subviews and switches them between states.
 * make creates the control together with its subviews, which the other methods use without a null
 * check. A voice message goes from benginLoadVoice, which starts the spinner, to didLoadVoice,
 * which starts the animation, and on to stopPlayVoice. setIsMyMessage sets the frames and the text
 * colour for either side.
 */
#include "kit/LLMessageContentControl.h"

#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

#include "platform/ui/Pasteboard.h"

namespace vq {

using platform::Color;
using platform::Rect;

namespace {

// A missing picture yields the fallback tile of imageWithName, so the animation list gets no null
// entry.
std::shared_ptr<const platform::Image> bundleImage(const char* name)
{
    return imageWithName(std::string(LLMessageContentControl::kResourceBundle) + "/" + name);
}

}

std::shared_ptr<LLMessageContentControl> LLMessageContentControl::make(const Rect& frame)
{
    auto control = std::make_shared<LLMessageContentControl>(frame);
    control->setupSubView();
    return control;
}

void LLMessageContentControl::setupSubView()
{
    addImageContentView();
    addVoiceContentView();
}

void LLMessageContentControl::addImageContentView()
{
    // The frame stays empty until setIsMyMessage sets it.
    m_imageContentView = platform::ui::ImageView::make(Rect{});
    m_imageContentView->setUserInteractionEnabled(false);
    m_imageContentView->setCornerRadius(5);
    m_imageContentView->setClipsToBounds(true);
    m_imageContentView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    m_imageContentView->setBackgroundColor(Color::rgb(1, 0.5, 0));
    addSubview(m_imageContentView);
}

void LLMessageContentControl::addVoiceContentView()
{
    m_voiceContentView = platform::ui::View::make();
    m_voiceContentView->setUserInteractionEnabled(false);
    addSubview(m_voiceContentView);

    m_second = platform::ui::Label::make(Rect{0, 0, 70, 30});
    m_second->setTextAlignment(platform::TextAlignment::Center);
    m_second->setFont(platform::Font::systemFont(10));
    m_second->setTextColor(colorWithHexString("#FFFFFF").value_or(Color::white()));
    m_second->setBackgroundColor(Color::clear());
    m_second->setUserInteractionEnabled(false);
    m_voiceContentView->addSubview(m_second);

    m_animation = platform::ui::ImageView::make(Rect{80, 5, 20, 20});
    m_animation->setImage(bundleImage("chat_animation_white3"));
    m_animation->setAnimationImages({bundleImage("chat_animation_white1"), bundleImage("chat_animation_white2"),
                                     bundleImage("chat_animation_white3")});
    m_animation->setAnimationDuration(1.0);
    m_animation->setAnimationRepeatCount(0);
    m_animation->setBackgroundColor(Color::clear());
    m_animation->setUserInteractionEnabled(false);
    m_voiceContentView->addSubview(m_animation);

    m_indicator = platform::ui::ActivityIndicator::make(platform::ui::ActivityIndicator::Style::White);
    m_indicator->sizeToFit();
    // The spinner shares the middle line y = 15 with the animation, which is 20 high from y = 5,
    // and overlaps its left edge, so benginLoadVoice hides the animation while the spinner runs.
    m_indicator->setCenter({80, 15});
    m_indicator->setUserInteractionEnabled(false);
    m_voiceContentView->addSubview(m_indicator);
}

void LLMessageContentControl::benginLoadVoice()
{
    m_animation->setHidden(true);
    m_indicator->startAnimating();
}

void LLMessageContentControl::didLoadVoice()
{
    m_animation->setHidden(false);
    m_indicator->stopAnimating();
    m_animation->startAnimating();
}

void LLMessageContentControl::stopPlayVoice()
{
    m_animation->stopAnimating();
}

// The other side's views sit 10 further right: 15 instead of 5 for the picture, 25 instead of 15
// for the voice part. The text colour set here replaces the one from addVoiceContentView.
void LLMessageContentControl::setIsMyMessage(bool mine)
{
    m_isMyMessage = mine;
    m_imageContentView->setFrame({mine ? 5.0 : 15.0, 5, 220, 220});
    m_voiceContentView->setFrame({mine ? 15.0 : 25.0, 10, 130, 35});
    m_second->setTextColor(mine ? Color::white() : Color::gray(0.5));
}

// The pasteboard gets the title text, not the picture or the voice.
void LLMessageContentControl::copy()
{
    platform::ui::Pasteboard::generalPasteboard().setString(currentTitle());
}

}
