/*
 * Shows one moment as a feed row. Setting a record runs a full pass: everything is reset, then
 * header, category, text, photos, tool bar and names are laid out from top to bottom. The text and
 * photo steps return their bottom edge, from which the next part is placed, so their order
 * matters. The subviews are created once and reused for each record, while the photo tiles are
 * made anew. A tap on a photo comes back through a recognizer and is passed to the delegate with
 * the photos of the record.
 */
#include "classcircle/ClassNewsTableViewCell.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentAddresses.h"
#include "classcircle/MomentCellParts.h"
#include "classcircle/MomentScreen.h"
#include "classcircle/TempClassNewsImages.h"
#include "core/session/ParentInfoCenter.h"
#include "core/util/LeadingInteger.h"
#include "platform/ui/ImageViewWebCache.h"
#include "kit/ColorHex.h"
#include "kit/DateExtension.h"
#include "kit/ImageNamed.h"
#include "kit/StringExtension.h"

#include <cmath>
#include <limits>

namespace vq {

using platform::Color;
using platform::Font;
using platform::Rect;
using platform::ui::Button;

std::shared_ptr<ClassNewsTableViewCell> ClassNewsTableViewCell::initWithNibname(const std::string& name)
{
    // The subviews are created by build(), not by the constructor, so a cell has to come from here
    // before a record is set on it.
    auto cell = std::make_shared<ClassNewsTableViewCell>(name);
    cell->build();
    return cell;
}

ClassNewsTableViewCell::ClassNewsTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
}

// Creates the view tree once, mostly without frames, since handle() places the parts for each
// record. Receipt, delete and thumbs-up buttons sit inside the tool bar, so their frames are
// relative to it and not to the row.
void ClassNewsTableViewCell::build()
{
    const auto& content = contentView();
    topView = platform::ui::ImageView::make(Rect{0, 0, 0, 0});
    headImageView = CustomImageView::make();
    creatName = platform::ui::Label::make();
    creatName->setFont(Font::systemFont(16));
    creatTime = platform::ui::Label::make();
    creatTime->setFont(Font::systemFont(11));
    creatTime->setTextAlignment(platform::TextAlignment::Left);
    classNewsType = cellTextButton(14);
    classNewsType->setTitleColor(Color::white());
    textView = ZKTextView::make();
    unfoldButton = cellTextButton(15);
    unfoldButton->setTitleColor(cellLightGray());
    nineImageView = platform::ui::View::make();
    bigImageView = platform::ui::ImageView::make(Rect{0, 0, 0, 0});
    bigImageView->setContentMode(platform::ui::ContentMode::ScaleToFill);
    relationHomeWork = cellTextButton(14);
    relationHomeWork->setTitleColor(cellColor("9eaec2"));
    toolBarView = platform::ui::View::make();
    deleteButton = cellTextButton(14);
    retryButton = cellTextButton(13);
    retryButton->setTitle(std::string(kTextRetrySend));
    retryButton->setTitleColor(cellColor("#FF0000"));
    retryButton->setTitleColor(cellColor("#AAAAAA"), Button::Disabled);
    confirmBtn = cellTextButton(14);
    praiseButton = Button::make();
    praiseView = platform::ui::View::make();
    fengeImageView = platform::ui::ImageView::make(imageWithName(std::string(kImageFengeLine)));
    praise = platform::ui::Label::make();
    praise->setFont(Font::systemFont(15));
    // Zero means no line limit: the names wrap over as many lines as they need, and layoutNames()
    // measures the height for that.
    praise->setNumberOfLines(0);

    classNewsType->setContentHorizontalAlignment(platform::ui::Control::HorizontalAlignment::Right);
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{topView, headImageView, creatName,
             creatTime, classNewsType, textView, unfoldButton, nineImageView, relationHomeWork, toolBarView, retryButton, praiseView})
        content->addSubview(view);
    // A permanent child of the photo area, next to which the grid tiles come and go; resetParts()
    // therefore skips it when it removes tiles.
    nineImageView->addSubview(bigImageView);
    toolBarView->addSubview(confirmBtn);
    toolBarView->addSubview(deleteButton);
    toolBarView->addSubview(praiseButton);
    praiseView->addSubview(fengeImageView);
    praiseView->addSubview(praise);
}

// Lays the row out even when the same record is set again, which is how changes in a record reach
// the screen. A null record leaves the row empty.
void ClassNewsTableViewCell::setClassNenwsModel(std::shared_ptr<ClassNewsModel> model)
{
    m_model = std::move(model);
    handle();
}

void ClassNewsTableViewCell::prepareForReuse()
{
    // The parts are cleared as soon as the row is recycled, so running photo loads are dropped
    // without waiting for the next record. The record itself stays until another one is set.
    TableViewCell::prepareForReuse();
    resetParts();
}

// Everything a record may have changed goes back to its empty state before the next one.
void ClassNewsTableViewCell::resetParts()
{
    // A copy of the list, because the loop removes views from the parent it came from.
    const auto photos = nineImageView->subviews();
    for (const auto& view : photos) {
        if (view == bigImageView)
            continue;
        // A tile's picture not yet fetched is let go with the row.
        if (auto tile = std::dynamic_pointer_cast<platform::ui::ImageView>(view))
            platform::ui::cancelCurrentImageLoad(*tile);
        view->removeFromSuperview();
    }
    // Cancelled before the picture is cleared: a load finishing late would otherwise put the old
    // record's photo and size into the next row.
    platform::ui::cancelCurrentImageLoad(*bigImageView);
    bigImageView->setImage(nullptr);
    bigImageView->setFrame({0, 0, 0, 0});
    // layoutSinglePhoto() adds a new recognizer on each pass. Without this removal they would pile
    // up, and one tap would also open the photos of earlier records.
    const auto recognizers = bigImageView->gestureRecognizers();
    for (const auto& recognizer : recognizers)
        bigImageView->removeGestureRecognizer(recognizer.get());
    bigImageView->setUserInteractionEnabled(false);
    // Hidden, empty and enabled is the starting state of these buttons; the layout steps show only
    // those the record calls for.
    for (const auto& button : {deleteButton, confirmBtn, relationHomeWork, retryButton}) {
        button->setHidden(true);
        button->setFrame({0, 0, 0, 0});
        button->setTitle(std::nullopt);
        button->setEnabled(true);
    }
    // The loop above cleared this title too, and no layout step sets it again.
    retryButton->setTitle(std::string(kTextRetrySend));
    classNewsType->setTitle(std::nullopt);
    praiseButton->setImage(nullptr);
    praise->setText("");
    praise->setFrame({30, 0, 0, 0});
    fengeImageView->setFrame({0, 0, 0, 0});
    praiseView->setFrame({0, 0, 0, 0});
    m_oneImageUrl.clear();
    m_praiseModel.reset();
}

void ClassNewsTableViewCell::handle()
{
    resetParts();
    if (!m_model)
        return;
    const double width = MomentScreen::width();
    layoutHeader();
    layoutCategory(width);
    const double foldBottom = layoutText(width);
    const double photoBottom = layoutPhotos(width, foldBottom);
    // Without photos the bar starts 10 below the text. With photos it follows the activity button:
    // for a photo bottom of 300 the button covers 320 to 335 and the bar starts at 355. Without a
    // related activity the button is an empty frame at 300, and the bar starts at 320.
    double barTop = foldBottom + 10;
    if (m_model->hasPhotos()) {
        if (m_model->relation_obj && !m_model->relation_obj->is_null()) {
            relationHomeWork->setHidden(false);
            relationHomeWork->setFrame({72, photoBottom + 20, 64, 15});
            relationHomeWork->setTitle(std::string(kTextFamilyActivity));
        } else {
            relationHomeWork->setFrame({72, photoBottom, 0, 0});
        }
        barTop = cellBottom(*relationHomeWork) + 20;
    }
    layoutBar(width, barTop);
    layoutNames(width);
}

void ClassNewsTableViewCell::layoutHeader()
{
    const auto& record = *m_model;
    const auto placeholder = imageWithName(record.creator_display_name.value_or(""));
    headImageView->setFrame({12, 12, 48, 48});
    loadAvatar(headImageView, record.creator_avatar.value_or(""), placeholder);
    // Our labels clip to their frames: each keeps the design's middle with room for its glyphs.
    creatName->setFrame({72, 16, 100, 20});
    creatName->setText(record.creator_display_name.value_or(""));
    // The approval time, when the record has one, takes the place of the creation time.
    const std::string time = getUTCFormateDate(record.approval_at ? *record.approval_at : record.created_at.value_or(""));
    creatTime->setText(time);
    creatTime->setTextColor(cellLightGray());
    // Measured without a width limit to get the length on one line, then rounded up so that the
    // label does not cut the last glyph. A width of 61.2 becomes 62, and the retry button then
    // starts at 72 + 62 + 10 = 144.
    const double timeWidth = textSizeWithFont(time, creatTime->font(), {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}).width;
    creatTime->setFrame({72, 40, std::ceil(timeWidth), 15});
    if (record.is_owner == "1") {
        const auto child = ParentInfoCenter::sharedParentInfoCenter().currentChildInfo();
        const auto childAvatar = child ? child->user_avatar : std::nullopt;
        // On the parent's own post the current child's avatar replaces the one stored in the
        // record; a second load is started only when the two differ.
        if (childAvatar != record.creator_avatar)
            loadAvatar(headImageView, childAvatar.value_or(""), placeholder);
        deleteButton->setHidden(false);
        deleteButton->setFrame({0, 0, 32, 20});
        deleteButton->setTitle(std::string(kTextDelete));
        deleteButton->setTitleColor(cellLightGray());
        deleteButton->setTitleColor(cellColor("#AAAAAA"), Button::Disabled);
    }
    retryButton->setFrame({creatTime->frame().maxX() + 10, 0, 110, 13});
    // The y of 0 above is provisional. The time label runs from 40 to 55 with its middle at 47.5,
    // so the button, 13 high, ends up at y 41.
    retryButton->setCenter({retryButton->center().x, creatTime->center().y});
    retryButton->setHidden(!record.retry);
    // While a resend is running the button stays visible in its disabled colour and takes no
    // further taps.
    retryButton->setEnabled(!record.retrySending);
}

void ClassNewsTableViewCell::layoutCategory(double width)
{
    classNewsType->setFrame({width - 86, 20, 74, 17});
    const auto look = categoryLook(leadingInteger(m_model->lable.value_or("")));
    // The receipt button belongs only to categories that ask for a receipt. An unknown category
    // ends here with no title and no button.
    confirmBtn->setHidden(!look || !look->receipt);
    if (!look)
        return;
    // Role 2 selects the school wording of the category title, any other role the class wording.
    const bool school = leadingInteger(m_model->creator_role.value_or("")) == 2;
    classNewsType->setTitle(std::string(school ? look->schoolTitle : look->classTitle));
    classNewsType->setTitleColor(cellColor(look->color));
    if (!look->receipt)
        return;
    confirmBtn->titleLabel()->setContentMode(platform::ui::ContentMode::Left);
    if (m_model->already_read == "0") {
        confirmBtn->setFrame({0, 0, 80, 22});
        confirmBtn->setTitle(std::string(kTextConfirmRead));
        confirmBtn->setTitleColor(cellColor("98bbe7"));
        confirmBtn->setImage(imageWithName(std::string(kImageReceiptOpen)));
    } else if (m_model->already_read == "1") {
        confirmBtn->setFrame({0, 0, 65, 22});
        confirmBtn->setTitle(std::string(kTextConfirmed));
        confirmBtn->setTitleColor(cellLightGray());
        confirmBtn->setImage(imageWithName(std::string(kImageReceiptDone)));
    } else {
        // Reached when the read state is absent or neither "0" nor "1": an empty optional equals
        // neither literal, so no receipt is offered.
        confirmBtn->setHidden(true);
    }
}

double ClassNewsTableViewCell::layoutText(double width)
{
    // shared_from_this() needs the cell to be owned by a shared_ptr, which initWithNibname()
    // provides.
    textView->setDelegate(std::dynamic_pointer_cast<ZKCoretextDelegate>(shared_from_this()));
    return layoutMomentText(*textView, *unfoldButton, *m_model, width, kTextUnfold);
}

// Fills the photo area and returns its bottom edge. With a text bottom of 100 and an area 180
// high, the frame runs from 110 to 290 and 290 is returned. Without photos the frame has no height
// and no gap, so the text bottom comes back unchanged.
double ClassNewsTableViewCell::layoutPhotos(double width, double top)
{
    // Starts empty and is shared: the layout step fills it while the recognizers hold the same
    // list, so a tap sees all the pictures whichever photo it hits.
    auto pictures = std::make_shared<std::vector<MomentPicture>>();
    const std::size_t count = m_model->photoCount();
    nineImageView->setBackgroundColor(Color::clear());
    nineImageView->setUserInteractionEnabled(true);
    if (count == 1)
        layoutSinglePhoto(pictures);
    else if (count > 1)
        layoutGrid(pictures);
    // The row's height was measured with the record's photo height: the cell uses the same one.
    double area = 0;
    if (count == 1)
        area = std::floor(m_model->showImageHeight);
    else if (count > 1)
        area = std::floor(ClassNewsModel::gridHeight(count));
    if (count == 0)
        nineImageView->setFrame({72, top, width - 81, 0});
    else
        nineImageView->setFrame({72, top + 10, width - 81, area});
    return cellBottom(*nineImageView);
}

std::shared_ptr<YMTapGestureRecongnizer> ClassNewsTableViewCell::photoRecognizer(const std::shared_ptr<std::vector<MomentPicture>>& pictures)
{
    // The recognizer hangs on a view the cell owns; a strong reference here would form a cycle and
    // keep the cell alive.
    std::weak_ptr<ClassNewsTableViewCell> weak = std::static_pointer_cast<ClassNewsTableViewCell>(shared_from_this());
    return photoTapRecognizer(pictures, m_model->lable.value_or(""), nineImageView, [weak](YMTapGestureRecongnizer& tap) {
        if (auto self = weak.lock())
            self->tapImageView(tap);
    });
}

void ClassNewsTableViewCell::layoutSinglePhoto(const std::shared_ptr<std::vector<MomentPicture>>& pictures)
{
    if (m_model->isUnsent() && !m_model->unsentImages.empty()) {
        const auto path = m_model->unsentImages.front().imagePath.value_or("");
        // An outbox photo is sized from its file before it is shown. If no size can be read, the
        // view keeps the empty frame from resetParts().
        if (const auto photo = tempClassNewsImageSize(path)) {
            const auto size = ClassNewsModel::singlePhotoSize(*photo);
            bigImageView->setFrame({0, 0, size.width, size.height});
            showUnsentPhoto(bigImageView, path, pictures);
        }
    } else if (!m_model->images.empty()) {
        // A square stands in until the photo's own size is known; its side equals the 180 that the
        // record first assumes as photo height.
        bigImageView->setFrame({0, 0, ClassNewsModel::kSinglePhotoSide, ClassNewsModel::kSinglePhotoSide});
        m_oneImageUrl = fullPhotoAddress(m_model->images.front());
        pictures->push_back(m_oneImageUrl);
        // The load may outlive the row, so its completion must not keep the view alive.
        std::weak_ptr<platform::ui::ImageView> weakView = bigImageView;
        platform::ui::setImageWithURL(bigImageView, m_oneImageUrl, imageWithName(std::string(kImagePlaceHolderBack)),
            platform::ui::WebImageManager::RetryFailed | platform::ui::WebImageManager::KeepRefusals,
            [weakView](std::shared_ptr<const platform::Image> image, const std::optional<platform::HttpError>&,
                       platform::ui::ImageCache::CacheType, const std::string&) {
                auto view = weakView.lock();
                if (!view)
                    return;
                // A failed load shrinks the view to nothing. Only the picture's frame changes
                // here; the height of the surrounding area comes from the record and is not
                // touched.
                const auto size = image ? ClassNewsModel::singlePhotoSize(image->size()) : platform::Size{0, 0};
                view->setFrame({0, 0, size.width, size.height});
            });
    }
    // tapImageView() passes the tag on as the index of the tapped photo, and a single photo is the
    // first.
    bigImageView->setTag(0);
    bigImageView->setUserInteractionEnabled(true);
    bigImageView->addGestureRecognizer(photoRecognizer(pictures));
}

void ClassNewsTableViewCell::layoutGrid(const std::shared_ptr<std::vector<MomentPicture>>& pictures)
{
    // A factory is passed instead of one recognizer, so several can be made over the same list.
    // The lambda captures by reference and is valid only during this call.
    addPhotoTiles(*m_model, *nineImageView, pictures, [&] { return photoRecognizer(pictures); });
}

void ClassNewsTableViewCell::layoutBar(double width, double top)
{
    toolBarView->setFrame({72, top, width - 81, 22});
    // An absent value is 0: the thumbs-up is still open, as the feed's action reads it.
    const long long given = leadingInteger(m_model->already_thumbup.value_or("0"));
    // Any value other than 0 or 1 leaves the button without an image, as resetParts() set it.
    if (given == 1)
        praiseButton->setImage(imageWithName(std::string(kImageThumbupGiven)));
    else if (given == 0)
        praiseButton->setImage(imageWithName(std::string(kImageThumbupOpen)));
    placePraiseButton(*praiseButton, width);
}

void ClassNewsTableViewCell::layoutNames(double width)
{
    const auto givers = m_model->distinctThumbups();
    // The names area then keeps the empty frame from resetParts().
    if (givers.empty())
        return;
    const double longer = MomentScreen::longerSide();
    // The divider depends on the exact longer side of the screen: at 568 with a width of 320 it is
    // 234 wide, at 736 with 414 it is 333, and on other screens with 375 it is 291.
    const double divider = longer == 568 ? width - 86 : (longer == 736 ? width - 81 : width - 84);
    fengeImageView->setFrame({0, 0, divider, 10});
    const std::string names = m_model->thumbupNames();
    // The last of the distinct givers, in order of first appearance.
    m_praiseModel = givers.back();
    praise->setText(names);
    // The font has to match the one build() gives the label, or the measured height would not fit
    // the drawn text.
    const double h = textSizeWithFont(names, Font::systemFont(15), {width - 81, std::numeric_limits<double>::max()}).height;
    praise->setFrame({0, 15, width - 81, h + 5});
    // Needs the tool bar's frame, so layoutBar() must have run. The height ends level with the
    // label: for a text height of 18 the label covers 15 to 38 and the area is 38 high.
    praiseView->setFrame({72, cellBottom(*toolBarView) + 5, width - 81, h + 20});
}

void ClassNewsTableViewCell::tapImageView(YMTapGestureRecongnizer& recognizer)
{
    auto target = delegate();
    auto view = recognizer.view();
    if (!target || !view || !m_model)
        return;
    std::vector<MomentPhoto> photos;
    // The same test as in layoutSinglePhoto() chooses between outbox and server photos. The two
    // must agree, or the tag would index a different list from the one on screen.
    if (m_model->isUnsent() && !m_model->unsentImages.empty())
        photos.assign(m_model->unsentImages.begin(), m_model->unsentImages.end());
    else
        photos.assign(m_model->images.begin(), m_model->images.end());
    target->showImageViewWithImageViews(*recognizer.appendArray, view->tag(), recognizer.type, recognizer.nineImageView.lock(), photos);
}

}
