/*
 * Lays out one moment for the detail screen, from top to bottom: header, text, photos, then the
 * bar with delete and thumbs-up. Setting the model starts the whole pass, and each part's vertical
 * place follows from the one above it. A single photo may arrive after the pass, in which case the
 * photo delegate is told the size it needs. A tap on a photo goes to the other delegate together
 * with all the moment's pictures. Both delegates are held weakly and may be gone by then.
 */
#include "classcircle/ClassNewsDetailTableViewCell.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentAddresses.h"
#include "classcircle/MomentCellParts.h"
#include "classcircle/MomentScreen.h"
#include "core/util/LeadingInteger.h"
#include "platform/ui/ImageViewWebCache.h"
#include "kit/DateExtension.h"
#include "kit/ImageNamed.h"
#include "kit/StringExtension.h"

#include <cmath>
#include <limits>

namespace vq {

using platform::Font;
using platform::Rect;
using platform::ui::Button;

// Cells have to be made here: the constructor leaves the views null, and the layout calls
// shared_from_this, which needs an object already owned by a shared_ptr.
std::shared_ptr<ClassNewsDetailTableViewCell> ClassNewsDetailTableViewCell::initWithNibname(const std::string&)
{
    auto cell = std::make_shared<ClassNewsDetailTableViewCell>();
    cell->build();
    return cell;
}

ClassNewsDetailTableViewCell::ClassNewsDetailTableViewCell()
    : TableViewCell(Style::Default, "ClassNewsDetailTableViewCell")
{
    setSelectionStyle(SelectionStyle::None);
}

void ClassNewsDetailTableViewCell::build()
{
    headImageView = CustomImageView::make();
    creatName = platform::ui::Label::make();
    creatName->setFont(Font::systemFont(16));
    creatTime = platform::ui::Label::make();
    creatTime->setFont(Font::systemFont(11));
    creatTime->setTextAlignment(platform::TextAlignment::Left);
    creatTime->setTextColor(cellLightGray());
    classNewsType = cellTextButton(13);
    classNewsType->setTitleColor(cellColor("de8158"));
    classNewsType->setContentHorizontalAlignment(platform::ui::Control::HorizontalAlignment::Right);
    textView = ZKTextView::make();
    unfoldButton = cellTextButton(15);
    unfoldButton->setTitleColor(cellLightGray());
    nineImageView = platform::ui::View::make();
    bigImageView = platform::ui::ImageView::make(Rect{0, 0, 0, 0});
    toolBarView = platform::ui::View::make();
    deleteButton = cellTextButton(15);
    praiseButton = Button::make();
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             headImageView, creatName, creatTime, classNewsType, textView, unfoldButton, nineImageView, toolBarView})
        contentView()->addSubview(view);
    // The single photo sits inside the photo area and the buttons inside the bar, so their frames
    // are relative to those containers and move along with them.
    nineImageView->addSubview(bigImageView);
    toolBarView->addSubview(deleteButton);
    toolBarView->addSubview(praiseButton);
}

void ClassNewsDetailTableViewCell::setClassNenwsModel(std::shared_ptr<ClassNewsModel> model)
{
    m_model = std::move(model);
    // With a null model the views keep what they showed last, and taps are dropped in
    // tapImageView.
    if (!m_model)
        return;
    const double width = MomentScreen::width();
    layoutHeader(width);
    // layoutText runs first and returns the height at which the photos may begin; layoutPhotos
    // then places the bar that layoutBar fills.
    layoutPhotos(width, layoutText(width));
    layoutBar(width);
}

void ClassNewsDetailTableViewCell::layoutHeader(double width)
{
    const auto& record = *m_model;
    headImageView->setFrame({12, 12, 48, 48});
    loadAvatar(headImageView, record.creator_avatar.value_or(""), imageWithName(record.creator_display_name.value_or("")));
    // Our labels clip to their frames: each keeps the design's middle with room for its glyphs.
    creatName->setFrame({72, 16, 120, 20});
    creatName->setText(record.creator_display_name.value_or(""));
    const std::string time = getUTCFormateDate(record.created_at.value_or(""));
    creatTime->setText(time);
    const double timeWidth = textSizeWithFont(time, creatTime->font(),
        {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}).width;
    // Rounded up so that a width of 61.3 becomes 62 and the last glyph is not clipped.
    creatTime->setFrame({72, 40, std::ceil(timeWidth), 15});
    // Ends 12 before the right edge (86 - 74), the same margin the avatar has on the left.
    classNewsType->setFrame({width - 86, 23, 74, 25});
    // A category without a look leaves title and colour as they were. For a known one, a creator
    // role of 2 picks the school title and other roles the class title.
    if (const auto look = categoryLook(leadingInteger(record.lable.value_or("")))) {
        const bool school = leadingInteger(record.creator_role.value_or("")) == 2;
        classNewsType->setTitle(std::string(school ? look->schoolTitle : look->classTitle));
        classNewsType->setTitleColor(cellColor(look->color));
    }
}

// Returns the vertical position below the text, which layoutPhotos takes as its `top`.
double ClassNewsDetailTableViewCell::layoutText(double width)
{
    textView->setDelegate(std::dynamic_pointer_cast<ZKCoretextDelegate>(shared_from_this()));
    return layoutMomentText(*textView, *unfoldButton, *m_model, width, kTextDetailUnfold);
}

std::shared_ptr<YMTapGestureRecongnizer> ClassNewsDetailTableViewCell::photoRecognizer(const std::shared_ptr<std::vector<MomentPicture>>& pictures)
{
    // The cell owns the view, the view its recognizer and the recognizer this callback; a strong
    // pointer here would close the circle and keep the cell alive for good.
    std::weak_ptr<ClassNewsDetailTableViewCell> weak = std::static_pointer_cast<ClassNewsDetailTableViewCell>(shared_from_this());
    return photoTapRecognizer(pictures, std::string(), nineImageView, [weak](YMTapGestureRecongnizer& tap) {
        if (auto self = weak.lock())
            self->tapImageView(tap);
    });
}

// Places the photo area and, below it, the bar. With `top` 100 and an area of 150, the photos run
// from 110 to 260 and the bar starts at 270. Without photos the area has no height and the bar
// starts at 110, so the gap is not counted twice.
void ClassNewsDetailTableViewCell::layoutPhotos(double width, double top)
{
    auto pictures = std::make_shared<std::vector<MomentPicture>>();
    const std::size_t count = m_model->images.size();
    nineImageView->setUserInteractionEnabled(true);
    double area = 0;
    if (count == 1) {
        layoutSinglePhoto(pictures);
        // The height can be read only after layoutSinglePhoto, which may have sized the view from
        // the cache. It is rounded down just as the late-arrival check does it.
        area = std::floor(bigImageView->frame().height());
    } else if (count > 1) {
        nineImageView->setBackgroundColor(platform::Color::clear());
        addPhotoTiles(*m_model, *nineImageView, pictures, [&] { return photoRecognizer(pictures); });
        area = std::floor(ClassNewsModel::gridHeight(count));
    }
    if (count == 0) {
        nineImageView->setFrame({72, top, width - 81, 0});
        toolBarView->setFrame({72, top + 10, width - 81, 22});
    } else {
        nineImageView->setFrame({72, top + 10, width - 81, area});
        toolBarView->setFrame({72, cellBottom(*nineImageView) + 10, width - 81, 22});
    }
}

void ClassNewsDetailTableViewCell::layoutSinglePhoto(const std::shared_ptr<std::vector<MomentPicture>>& pictures)
{
    const std::string& imageId = m_model->images.front();
    pictures->emplace_back(std::in_place_type<std::string>, fullPhotoAddress(imageId));
    // The tag is the photo's index, which tapImageView passes on as the one tapped.
    bigImageView->setTag(0);
    bigImageView->setUserInteractionEnabled(true);
    bigImageView->addGestureRecognizer(photoRecognizer(pictures));
    // A photo the cache answers at once is sized before the area is measured: nothing to tell.
    // One that arrives later tells the screen only when it needs another size than it was given.
    auto configuring = std::make_shared<bool>(true);
    // The download may outlast the cell, so the callback holds it weakly. The flag is shared for
    // the same reason: the callback can still read it after this method has returned.
    std::weak_ptr<ClassNewsDetailTableViewCell> weak = std::static_pointer_cast<ClassNewsDetailTableViewCell>(shared_from_this());
    platform::ui::setImageWithURL(bigImageView, avatarAddress(imageId), imageWithName(std::string(kImagePlaceHolderBack)),
        platform::ui::WebImageManager::RetryFailed,
        [weak, configuring](std::shared_ptr<const platform::Image> image, const std::optional<platform::HttpError>&,
                            platform::ui::ImageCache::CacheType, const std::string&) {
            auto self = weak.lock();
            // A failed load brings no image, and the frame and area stay as they are.
            if (!self || !image)
                return;
            const auto size = ClassNewsModel::singlePhotoSize(image->size());
            self->bigImageView->setFrame({0, 0, size.width, size.height});
            // While the flag is set, layoutPhotos has yet to measure, so a report would be
            // needless. Afterwards the height is rounded down before comparing, because the area
            // was stored that way: 133.7 would never equal the stored 133 and would be reported
            // again after each layout.
            if (*configuring || std::floor(size.height) == self->nineImageView->frame().height())
                return;
            if (auto delegate = self->m_photoDelegate.lock())
                delegate->shuaxinImage(size);
        });
    *configuring = false;
}

void ClassNewsDetailTableViewCell::layoutBar(double width)
{
    // Just the parent's own moment gets a delete button with a size and title;
    // interfaceConvertToModel sets the same "1" on outbox posts.
    if (m_model->is_owner == "1") {
        deleteButton->setFrame({0, 0, 32, 20});
        deleteButton->setTitle(std::string(kTextDelete));
        deleteButton->setTitleColor(cellLightGray());
        deleteButton->setTitleColor(cellColor("#AAAAAA"), Button::Disabled);
    }
    placePraiseButton(*praiseButton, width);
    // An absent value is 0: the thumbs-up is still open.
    const long long given = leadingInteger(m_model->already_thumbup.value_or("0"));
    // 0 shows the plain icon and 1 the given one; another number leaves the present image in
    // place.
    if (given == 0)
        praiseButton->setImage(imageWithName(std::string(kImageThumbupPlain)));
    else if (given == 1)
        praiseButton->setImage(imageWithName(std::string(kImageThumbupGiven)));
}

void ClassNewsDetailTableViewCell::tapImageView(YMTapGestureRecongnizer& recognizer)
{
    auto target = m_delegate.lock();
    auto view = recognizer.view();
    // The tap is dropped if the delegate or view is gone, the model is null or the recognizer has
    // no picture list, since all four are used below.
    if (!target || !view || !m_model || !recognizer.appendArray)
        return;
    // Wraps the image ids in their stored order, so that the view's tag can serve as an index into
    // them.
    const std::vector<MomentPhoto> photos(m_model->images.begin(), m_model->images.end());
    target->showImageViewWithImageViews(*recognizer.appendArray, view->tag(), recognizer.type, recognizer.nineImageView.lock(), photos);
}

}
