/*
 * Shows the names of those who gave a thumbs-up behind a small icon, and works out how tall that
 * row must be. The height asked for before a cell exists and the label laid out later both go
 * through namesText and namesHeight, so they rest on the same text, font and width. A change to
 * one of these has to stay shared, or names would be cut off.
 */
#include "classcircle/ClassNewsDetail2TableViewCell.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentScreen.h"
#include "kit/ImageNamed.h"
#include "kit/StringExtension.h"

#include <limits>

namespace vq {

namespace {

constexpr double kNamesFontSize = 15;

// Measured and laid out at one width, so the row is as tall as the label needs.
double namesLabelWidth()
{
    // The label starts at 30, so it ends 81 short of the right edge: 209 wide on a 320 screen.
    return MomentScreen::width() - 111;
}

double namesHeight(const std::string& names)
{
    // The height is left unbounded so that wrapped names are measured in full.
    return textSizeWithFont(names, platform::Font::systemFont(kNamesFontSize),
        {namesLabelWidth(), std::numeric_limits<double>::max()}).height;
}

}

std::shared_ptr<ClassNewsDetail2TableViewCell> ClassNewsDetail2TableViewCell::initWithNibname(const std::string&)
{
    return std::make_shared<ClassNewsDetail2TableViewCell>();
}

ClassNewsDetail2TableViewCell::ClassNewsDetail2TableViewCell()
    : TableViewCell(Style::Default, kReuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    praiseLabel = platform::ui::Label::make();
    praiseLabel->setFont(platform::Font::systemFont(kNamesFontSize));
    praiseLabel->setNumberOfLines(0);
    praiseLabel->setTextColor(platform::Color::gray(0.4));
    contentView()->addSubview(praiseLabel);
    praiseIcon = platform::ui::ImageView::make(imageWithName(std::string(kImageThumbupGiven)));
    praiseIcon->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    praiseIcon->setHidden(true);
    contentView()->addSubview(praiseIcon);
}

std::string ClassNewsDetail2TableViewCell::namesText(const ClassNewsModel& model)
{
    std::string names;
    for (std::size_t i = 0; i < model.thumbups.size(); ++i) {
        if (i > 0)
            names += ",";
        // A missing name still keeps its place between the commas: "a", none, "c" gives "a,,c".
        names += model.thumbups[i].user_display_name.value_or("");
    }
    return names;
}

double ClassNewsDetail2TableViewCell::rowHeight(const ClassNewsModel& model)
{
    if (model.thumbups.empty())
        return 0;
    // The label takes 5 of the 20, which leaves 15 free below it.
    return namesHeight(namesText(model)) + 20;
}

void ClassNewsDetail2TableViewCell::setClassmodel(std::shared_ptr<ClassNewsModel> model)
{
    m_model = std::move(model);
    if (!m_model || m_model->thumbups.empty()) {
        // A reused cell may still show another moment's names, so the label is folded to no height
        // and the icon hidden.
        praiseLabel->setFrame({30, 0, namesLabelWidth(), 0});
        praiseIcon->setHidden(true);
        return;
    }
    const std::string names = namesText(*m_model);
    praiseLabel->setText(names);
    praiseLabel->setFrame({30, 0, namesLabelWidth(), namesHeight(names) + 5});
    // Level with the first line of names.
    const double line = namesHeight("名");
    // Centres the 14-high icon in a one-line label: with a line of 18, (18 + 5 - 14) / 2 puts it
    // at 4.5.
    praiseIcon->setFrame({10, (line + 5 - 14) / 2, 14, 14});
    praiseIcon->setHidden(false);
}

}
