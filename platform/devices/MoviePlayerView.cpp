/*
 * Shows a player's picture, its state in words and a bar with a done button, kept current by the
 * controller's notifications rather than by polling. A notice from the view's own player refreshes
 * both the picture and the label. The player is held weakly, so the view does not keep it alive.
 * In the other direction, layout tells the controller how many pixels the view covers, which
 * bounds the size of decoded frames. Views are to be built with make, since the constructor leaves
 * the subviews unattached.
 */
#include "platform/devices/MoviePlayerView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Screen.h"

#include <cmath>

namespace platform {

namespace {

constexpr double kPlayerControlBarHeight = 64;
constexpr double kPlayerDoneWidth = 64;
constexpr double kPlayerStatusBarHeight = 20;

}

MoviePlayerView::MoviePlayerView(std::shared_ptr<MoviePlayerController> player) : m_player(player)
{
    setBackgroundColor(Color::black());
    m_pictureView = ui::ImageView::make();
    m_pictureView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_pictureView->setUserInteractionEnabled(false);
    m_stateLabel = ui::Label::make(std::string(), Font::systemFont(15));
    m_stateLabel->setTextColor(Color::white());
    m_stateLabel->setTextAlignment(TextAlignment::Center);

    m_controlBar = ui::View::make();
    m_controlBar->setBackgroundColor(Color::black().withAlpha(0.6));
    m_doneButton = ui::Button::make();
    m_doneButton->setTitle(std::string(kDoneTitle));
    m_doneButton->setTitleColor(Color::white());
    // The closure holds the player weakly, so the button does not prolong its life.
    m_doneButton->addTarget(ui::Control::TouchUpInside, [weak = m_player](ui::Control&) {
        if (auto live = weak.lock())
            live->finishByUser();
    });
    m_controlBar->addSubview(m_doneButton);
    // Matches the initial Embedded style; setControlStyle shows the bar for Fullscreen alone.
    m_controlBar->setHidden(true);

    auto& center = NotificationCenter::defaultCenter();
    // The finished notification is not needed here: the end of a stream or a failure also changes
    // the playback state, which is observed.
    for (const char* name : {MoviePlayerController::kPlaybackStateDidChange, MoviePlayerController::kLoadStateDidChange,
                             MoviePlayerController::kFrameDidChange}) {
        center.addObserverForName(name, [this](const Notification& note) {
            // The names are shared by all controllers, so notices from other players are dropped
            // here. Once this view's player is gone, nothing matches.
            if (!MoviePlayerController::postedBy(note, m_player.lock().get()))
                return;
            refreshFrame();
            refreshState();
        }, this);
    }
    refreshState();
}

MoviePlayerView::~MoviePlayerView()
{
    // The observers capture a plain `this`, so they must be removed before the view goes away.
    NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

std::shared_ptr<MoviePlayerView> MoviePlayerView::make(std::shared_ptr<MoviePlayerController> player)
{
    // Subviews hold their superview weakly: they join once the view is owned.
    auto view = std::make_shared<MoviePlayerView>(std::move(player));
    view->addSubview(view->m_pictureView);
    view->addSubview(view->m_stateLabel);
    view->addSubview(view->m_controlBar);
    return view;
}

void MoviePlayerView::setControlStyle(ControlStyle style)
{
    m_controlStyle = style;
    m_controlBar->setHidden(style != ControlStyle::Fullscreen);
}

void MoviePlayerView::setScalingMode(ScalingMode mode)
{
    m_scalingMode = mode;
    // Indexed by the enumerator's value, so the order must follow ScalingMode: AspectFill is 2 and
    // picks the third entry. A new mode needs an entry here.
    static constexpr ui::ContentMode kModes[] = {ui::ContentMode::Center, ui::ContentMode::ScaleAspectFit,
                                                 ui::ContentMode::ScaleAspectFill, ui::ContentMode::ScaleToFill};
    m_pictureView->setContentMode(kModes[static_cast<int>(mode)]);
}

std::string MoviePlayerView::stateText() const
{
    const auto player = m_player.lock();
    if (!player)
        return {};
    switch (player->playbackState()) {
    case MoviePlayerController::PlaybackState::Playing:
        if (player->loadState() == MoviePlayerController::LoadState::Stalled)
            return "正在缓冲…";
        return player->currentFrame() ? "正在播放" : "正在加载…";
    case MoviePlayerController::PlaybackState::Paused:
        return "已暂停";
    case MoviePlayerController::PlaybackState::Interrupted:
        return "播放中断";
    case MoviePlayerController::PlaybackState::Stopped:
        // A stopped player goes on to the lines below, where an error's words come before
        // readiness.
        break;
    }
    if (!player->error().empty())
        return player->error();
    return player->isPreparedToPlay() ? "准备就绪" : "";
}

void MoviePlayerView::refreshState()
{
    m_stateLabel->setText(stateText());
    const auto player = m_player.lock();
    // True in just the case where stateText would say \"正在播放\", so the label gives way to the
    // moving picture.
    const bool moving = player && player->currentFrame() && player->playbackState() == MoviePlayerController::PlaybackState::Playing
        && player->loadState() != MoviePlayerController::LoadState::Stalled;
    m_stateLabel->setHidden(moving);
}

void MoviePlayerView::refreshFrame()
{
    const auto player = m_player.lock();
    auto frame = player ? player->currentFrame() : nullptr;
    // State notices come here too; comparing pointers avoids setting the same image again. After a
    // stop the frame is null, which clears the picture.
    if (frame != m_pictureView->image())
        m_pictureView->setImage(std::move(frame));
}

void MoviePlayerView::layoutSubviews()
{
    const auto size = bounds().size;
    m_pictureView->setFrame({0, 0, size.width, size.height});
    m_controlBar->setFrame({0, 0, size.width, kPlayerControlBarHeight});
    // The button starts below the status bar strip: 64 - 20 leaves it 44 high.
    m_doneButton->setFrame({0, kPlayerStatusBarHeight, kPlayerDoneWidth, kPlayerControlBarHeight - kPlayerStatusBarHeight});
    m_stateLabel->setFrame({0, size.height / 2 - 15, size.width, 30});
    // Frames need no more pixels than the view shows.
    if (auto player = m_player.lock(); player && size.width > 0 && size.height > 0) {
        // Points become pixels: a view 320 wide at scale 2 asks for 640. An empty view is skipped
        // above, as a zero would not be a usable bound.
        const double scale = Screen::main().scale();
        player->setMaximumFrameSize(static_cast<int>(std::ceil(size.width * scale)), static_cast<int>(std::ceil(size.height * scale)));
    }
}

}
