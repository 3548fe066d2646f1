/*
 * Shows a placeholder over the feed's table when there is nothing to list, and turns taps on it
 * into a refresh. The show methods store the texts and then reload the empty-data-set view, which
 * reads them back through the source methods here. A text changed without a reload would therefore
 * not appear.
 */
#include "classcircle/FeedEmptyState.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentScreen.h"
#include "core/util/Helpers.h"
#include "platform/graphics/Font.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"
#include "kit/ImageUtilities.h"

namespace vq {

namespace {

platform::Color emptyStateHex(const char* text)
{
    // Falls back to a light grey when the text does not parse as a colour.
    return colorWithHexString(text).value_or(platform::Color::gray(0.95));
}

}

std::shared_ptr<FeedEmptyState> FeedEmptyState::make(platform::ui::TableView& table,
    std::weak_ptr<platform::ui::ScrollViewDelegate> scrollDelegate, std::function<void()> refresh)
{
    // The state must exist as a shared_ptr first, because it is handed to the view below as data
    // source and delegate. The refresh function must hold a callable, since both tap handlers call
    // it directly.
    auto state = std::make_shared<FeedEmptyState>();
    state->m_refresh = std::move(refresh);
    const double width = MomentScreen::width();
    const double height = MomentScreen::height();
    // Only phones whose longer side is under 568 get the higher, tighter frame. At a height of 480
    // it starts at 190 and is 480 - 300 = 180 high; at 568 it starts at 230 and is 568 - 350 = 218
    // high.
    const bool small = MomentScreen::isPhone() && MomentScreen::longerSide() < 568;
    auto host = platform::ui::ScrollView::make(small ? platform::Rect{0, 190, width, height - 300}
                                                     : platform::Rect{0, 230, width, height - 350});
    host->setContentSize({width, height - 400});
    host->setScrollEnabled(true);
    host->setPagingEnabled(true);
    host->setShowsVerticalScrollIndicator(false);
    host->setShowsHorizontalScrollIndicator(false);
    host->setBackgroundColor(platform::Color::clear());
    host->setDelegate(std::move(scrollDelegate));
    state->m_emptyView = platform::ui::EmptyDataSetView::make();
    state->m_emptyView->setFrame(host->bounds());
    state->m_emptyView->setDataSource(state);
    state->m_emptyView->setDelegate(state);
    host->addSubview(state->m_emptyView);
    host->setHidden(true);
    table.addSubview(host);
    // The move comes last because host is still used up to this point.
    state->m_empertyView = std::move(host);
    return state;
}

std::shared_ptr<const platform::Image> FeedEmptyState::imageForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return imageWithName(std::string(kImageEmptyState));
}

std::optional<platform::ui::EmptyDataSetText> FeedEmptyState::titleForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return platform::ui::EmptyDataSetText{m_titleForEmptyDataSet, platform::Font::systemFont(15), emptyStateHex("#AAAAAA")};
}

std::optional<platform::ui::EmptyDataSetText> FeedEmptyState::descriptionForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    // The description depends on the network at the moment of the reload, not on which show method
    // ran: when the network is unreachable, only the title and the button remain.
    if (!networkIsReachable())
        return std::nullopt;
    return platform::ui::EmptyDataSetText{m_descriptionForEmptyDataSet, platform::Font::systemFont(12), emptyStateHex("#AAAAAA")};
}

std::optional<platform::ui::EmptyDataSetText> FeedEmptyState::buttonTitleForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    // No value means no button title at all; an empty string still counts as a title here.
    if (!m_buttonTitleForEmptyDataSet)
        return std::nullopt;
    return platform::ui::EmptyDataSetText{*m_buttonTitleForEmptyDataSet, platform::Font::systemFont(15), platform::Color::white()};
}

std::shared_ptr<const platform::Image> FeedEmptyState::buttonBackgroundImageForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    // Stricter than the title method: a missing title and an empty one both go without a
    // background.
    if (!m_buttonTitleForEmptyDataSet || m_buttonTitleForEmptyDataSet->empty())
        return nullptr;
    return imageWithColor(emptyStateHex("#9dbf9a"), {100, 100});
}

std::optional<platform::Color> FeedEmptyState::backgroundColorForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return emptyStateHex("#F2F2F2");
}

void FeedEmptyState::emptyDataSetDidTapView(platform::ui::EmptyDataSetView&)
{
    m_refresh();
}

void FeedEmptyState::emptyDataSetDidTapButton(platform::ui::EmptyDataSetView&)
{
    m_refresh();
}

void FeedEmptyState::show(std::string title, std::string description, std::optional<std::string> button)
{
    m_empertyView->setHidden(false);
    m_titleForEmptyDataSet = std::move(title);
    m_descriptionForEmptyDataSet = std::move(description);
    m_buttonTitleForEmptyDataSet = std::move(button);
    // Has to follow the assignments, or the view would draw the previous title, description and
    // button.
    m_emptyView->reloadEmptyDataSet(0);
}

void FeedEmptyState::showNetworkFailed()
{
    show(kTextNetworkWeak, kTextTryLater, std::string(kTextReload));
}

void FeedEmptyState::showNobodyPosted()
{
    show(kTextNobodyPosted, "", std::string());
}

void FeedEmptyState::setHidden(bool hidden)
{
    // Changes visibility only; the stored texts stay until the next show.
    m_empertyView->setHidden(hidden);
}

}
