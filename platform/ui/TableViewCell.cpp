/*
 * Builds a table row from stacked views: a selection background at the bottom, then the content
 * view, the separator and an accessory, with a delete button added while it shows. Labels and the
 * image view come into being on first request, and the setters store state and ask for layout.
 * layoutSubviews then turns that state into frames in one pass, so a change without a layout
 * request would not move anything. Parts can only be attached once a shared_ptr owns the cell,
 * which is why make, didMoveToSuperview and layoutSubviews all call attachParts.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double kMargin = 15;
constexpr double kAccessoryWidth = 33;

const Color kSelectedColor = Color::rgb(0.85, 0.85, 0.85);
const Color kSeparatorColor = Color::rgb(0.78, 0.78, 0.8);
const Color kDeleteColor = Color::rgb(1, 0.23, 0.19);

}

// Creates the parts without attaching them, since no shared_ptr owns the cell yet. The background
// and the separator ignore touches, so they can't take a tap meant for the row.
TableViewCell::TableViewCell(Style style, std::string reuseIdentifier)
    : View({0, 0, 320, 44})
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
    , m_contentView(View::make(bounds()))
    , m_selectedBackground(View::make())
    , m_separator(View::make())
{
    setBackgroundColor(Color::white());
    m_selectedBackground->setBackgroundColor(kSelectedColor);
    m_selectedBackground->setHidden(true);
    m_selectedBackground->setUserInteractionEnabled(false);
    m_separator->setBackgroundColor(kSeparatorColor);
    m_separator->setUserInteractionEnabled(false);
}

// A cell made this way has its parts at once; one built directly with make_shared gets them on
// entering a superview or at its first layout.
std::shared_ptr<TableViewCell> TableViewCell::make(Style style, std::string reuseIdentifier)
{
    auto cell = std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
    cell->attachParts();
    return cell;
}

// Can run repeatedly: a part is added only if this cell isn't its superview yet. The background
// goes first because the content view is placed relative to it.
void TableViewCell::attachParts()
{
    // Only once owned by a shared_ptr: a superview is held weakly.
    if (weak_from_this().expired())
        return;
    if (m_selectedBackground->superview().get() != this)
        insertSubview(m_selectedBackground, 0);
    if (m_contentView->superview().get() != this)
        insertSubviewAbove(m_contentView, m_selectedBackground.get());
    if (m_separator->superview().get() != this)
        addSubview(m_separator);
    for (const auto& accessory : {m_accessoryView, std::static_pointer_cast<View>(m_accessoryMark)})
        if (accessory && accessory->superview().get() != this)
            addSubview(accessory);
}

void TableViewCell::didMoveToSuperview()
{
    attachParts();
}

// Asking creates the label, so a call made only to inspect the cell still adds a subview and
// requests a layout.
std::shared_ptr<Label> TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = Label::make();
        m_textLabel->setFont(Font::systemFont(m_style == Style::Subtitle ? 17 : 17));
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    if (m_style == Style::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = Label::make();
        m_detailTextLabel->setFont(Font::systemFont(m_style == Style::Subtitle ? 12 : 17));
        m_detailTextLabel->setTextColor(m_style == Style::Subtitle ? Color::black() : Color::gray(0.56));
        if (m_style == Style::Value1)
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = ImageView::make(Rect{});
        m_contentView->addSubview(m_imageView);
        setNeedsLayout();
    }
    return m_imageView;
}

// The type is remembered even while a custom view takes the mark's place, so
// setAccessoryView(nullptr) can bring the mark back. The old mark goes first, which keeps two from
// showing together.
void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessoryType = type;
    if (m_accessoryMark) {
        m_accessoryMark->removeFromSuperview();
        m_accessoryMark.reset();
    }
    if (type != AccessoryType::None && !m_accessoryView) {
        m_accessoryMark = Label::make(type == AccessoryType::Checkmark ? "\u2713" : "\u203A", Font::systemFont(20));
        m_accessoryMark->setTextColor(type == AccessoryType::Checkmark ? Color::rgb(0, 0.48, 1) : Color::gray(0.78));
        m_accessoryMark->setTextAlignment(TextAlignment::Center);
    }
    attachParts();
    setNeedsLayout();
}

// The old view must leave before its pointer is replaced. Setting the stored type again then drops
// or rebuilds the mark, attaches the new view and requests layout.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    setAccessoryType(m_accessoryType);
}

// Width the content view gives up on the right: a custom view 40 wide takes 40 + 15 = 55, a
// built-in mark 33.
double TableViewCell::accessoryWidth() const
{
    if (m_accessoryView)
        return m_accessoryView->frame().width() + kMargin;
    return m_accessoryType == AccessoryType::None ? 0 : kAccessoryWidth;
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    refreshSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    refreshSelectionLook();
}

// Selection and highlight share one background, so it shows until both are off. With
// SelectionStyle::None the flags still change, but nothing is seen.
void TableViewCell::refreshSelectionLook()
{
    m_selectedBackground->setHidden(m_selectionStyle == SelectionStyle::None || !(m_selected || m_highlighted));
}

// Texts, image and accessory stay as they were, so whoever reuses the cell must set them again.
// The flags are written directly, without calling overrides of setSelected or setHighlighted.
void TableViewCell::prepareForReuse()
{
    hideDeleteConfirmation();
    m_selected = false;
    m_highlighted = false;
    refreshSelectionLook();
}

void TableViewCell::applyTableSeparator(bool visible, Color color, EdgeInsets inset)
{
    m_separator->setHidden(!visible);
    m_separator->setBackgroundColor(color);
    m_tableSeparatorInset = inset;
    setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> action)
{
    hideDeleteConfirmation();
    m_deleteButton = Button::make();
    m_deleteButton->setTitle(title);
    m_deleteButton->setTitleColor(Color::white());
    m_deleteButton->setBackgroundColor(kDeleteColor);
    m_deleteButton->addTarget(Control::TouchUpInside, [action = std::move(action)](Control&) { action(); });
    addSubview(m_deleteButton);
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation()
{
    if (!m_deleteButton)
        return;
    m_deleteButton->removeFromSuperview();
    m_deleteButton.reset();
    setNeedsLayout();
}

void TableViewCell::layoutSubviews()
{
    attachParts();
    const Rect b = bounds();
    double shift = 0;
    // The button is at least 74 wide: a fitting width of 40 gives 70 and so 74, one of 60 gives
    // 90. Content and accessory move left by the same amount.
    if (m_deleteButton) {
        const double width = std::max(74.0, m_deleteButton->sizeThatFits(b.size).width + 30);
        shift = width;
        m_deleteButton->setFrame({b.maxX() - width, 0, width, b.height()});
    }
    const double accessory = accessoryWidth();
    m_selectedBackground->setFrame(b);
    // Only the origin shifts; the width stays, so the texts aren't laid out anew when the delete
    // button appears.
    m_contentView->setFrame({-shift, 0, b.width() - accessory, b.height()});
    if (m_accessoryView) {
        const Rect f = m_accessoryView->frame();
        m_accessoryView->setFrame({b.width() - kMargin - f.width() - shift, (b.height() - f.height()) / 2, f.width(), f.height()});
    }
    if (m_accessoryMark)
        m_accessoryMark->setFrame({b.width() - accessory - shift, 0, accessory - 8, b.height()});

    const EdgeInsets inset = m_separatorInset.value_or(m_tableSeparatorInset);
    // One device pixel: 0.5 at scale 2, which puts the line at 43.5 in a row 44 high. The max also
    // rules out a division by zero.
    const double hairline = 1 / std::max(1.0, Screen::main().scale());
    m_separator->setFrame({inset.left, b.height() - hairline, std::max(0.0, b.width() - inset.left - inset.right), hairline});

    const Rect content = m_contentView->bounds();
    double x = kMargin;
    if (m_imageView && m_imageView->image()) {
        // Shrinks a tall image to the row but never enlarges one: 60 x 88 in a height of 44
        // becomes 30 x 44, and the text starts at 15 + 30 + 15 = 60.
        const Size s = m_imageView->image()->size();
        const double h = std::min(s.height, content.height());
        const double w = s.height > 0 ? s.width * h / s.height : 0;
        m_imageView->setFrame({x, (content.height() - h) / 2, w, h});
        x += w + kMargin;
    }
    const double textWidth = std::max(0.0, content.width() - x - kMargin);
    // Centres both labels as one block: heights 20 and 14 in a row of 44 put top at 5. A title
    // alone falls through to the last branch and gets the full height.
    if (m_style == Style::Subtitle && m_textLabel && m_detailTextLabel) {
        const double th = m_textLabel->sizeThatFits({textWidth, content.height()}).height;
        const double dh = m_detailTextLabel->sizeThatFits({textWidth, content.height()}).height;
        const double top = (content.height() - th - dh) / 2;
        m_textLabel->setFrame({x, top, textWidth, th});
        m_detailTextLabel->setFrame({x, top + th, textWidth, dh});
    } else if (m_style == Style::Value1 && m_detailTextLabel) {
        if (m_textLabel)
            m_textLabel->setFrame({x, 0, textWidth / 2, content.height()});
        m_detailTextLabel->setFrame({x + textWidth / 2, 0, textWidth / 2, content.height()});
    } else if (m_style == Style::Value2 && m_detailTextLabel) {
        // The title column is fixed at 67 and the detail starts at 73, leaving a gap of 6 whatever
        // the title's length.
        if (m_textLabel)
            m_textLabel->setFrame({x, 0, 67, content.height()});
        m_detailTextLabel->setFrame({x + 73, 0, std::max(0.0, textWidth - 73), content.height()});
    } else if (m_textLabel) {
        m_textLabel->setFrame({x, 0, textWidth, content.height()});
    }
}

}
