#pragma once

#include "platform/devices/MoviePlayerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

// What a movie player shows: the current frame placed by the scaling mode on black, the stream's
// state in words until the picture moves, and, with the full-screen control style, a bar whose
// "完成" button ends playback through the controller. Main thread.
class MoviePlayerView : public ui::View {
public:
    enum class ControlStyle { None = 0, Embedded = 1, Fullscreen = 2 };
    enum class ScalingMode { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };

    static constexpr const char* kDoneTitle = "完成";

    explicit MoviePlayerView(std::shared_ptr<MoviePlayerController> player);
    ~MoviePlayerView() override;
    static std::shared_ptr<MoviePlayerView> make(std::shared_ptr<MoviePlayerController> player);
    std::string className() const override { return "MoviePlayerView"; }

    ControlStyle controlStyle() const { return m_controlStyle; }
    void setControlStyle(ControlStyle style);
    ScalingMode scalingMode() const { return m_scalingMode; }
    void setScalingMode(ScalingMode mode);
    // The words for the player's state ("正在加载…", ...); shown while no picture moves.
    std::string stateText() const;
    const std::shared_ptr<ui::ImageView>& pictureView() const { return m_pictureView; }

    const std::shared_ptr<ui::Button>& doneButton() const { return m_doneButton; }

    void layoutSubviews() override;

private:
    void refreshState();
    void refreshFrame();

    std::weak_ptr<MoviePlayerController> m_player;
    ControlStyle m_controlStyle = ControlStyle::Embedded;
    ScalingMode m_scalingMode = ScalingMode::AspectFit;
    std::shared_ptr<ui::ImageView> m_pictureView;
    std::shared_ptr<ui::View> m_controlBar;
    std::shared_ptr<ui::Button> m_doneButton;
    std::shared_ptr<ui::Label> m_stateLabel;
};

}
