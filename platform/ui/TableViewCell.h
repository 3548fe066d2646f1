#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class Button;
class ImageView;
class Label;

// A row of a table. Subclasses put their views into contentView(); the built-in styles give a
// title label, a detail label and an image view, made when first asked for.
class TableViewCell : public View {
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };

    explicit TableViewCell(Style style = Style::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<TableViewCell> make(Style style = Style::Default, std::string reuseIdentifier = {});
    std::string className() const override { return "TableViewCell"; }

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    Style style() const { return m_style; }
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    std::shared_ptr<Label> textLabel();
    // Nothing for the Default style, which has no detail.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);
    const std::shared_ptr<View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view);

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; refreshSelectionLook(); }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // The separator line under the row; the table hides it and gives its inset.
    std::optional<EdgeInsets> separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(std::optional<EdgeInsets> inset) { m_separatorInset = inset; setNeedsLayout(); }
    const std::shared_ptr<View>& separatorView() const { return m_separator; }

    // The red button a swipe to the left uncovers; nothing while it is hidden.
    const std::shared_ptr<Button>& deleteConfirmationButton() const { return m_deleteButton; }

    // Called when the table hands the cell out again from its reuse queue.
    virtual void prepareForReuse();

    void layoutSubviews() override;

protected:
    void didMoveToSuperview() override;

private:
    void attachParts();
    friend class TableView;
    void showDeleteConfirmation(const std::string& title, std::function<void()> action);
    void hideDeleteConfirmation();
    void applyTableSeparator(bool visible, Color color, EdgeInsets inset);
    void refreshSelectionLook();
    double accessoryWidth() const;

    Style m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    AccessoryType m_accessoryType = AccessoryType::None;
    std::shared_ptr<View> m_accessoryView;
    std::shared_ptr<Label> m_accessoryMark;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selected = false;
    bool m_highlighted = false;
    std::shared_ptr<View> m_selectedBackground;
    std::shared_ptr<View> m_separator;
    std::optional<EdgeInsets> m_separatorInset;
    EdgeInsets m_tableSeparatorInset{0, 15, 0, 0};
    std::shared_ptr<Button> m_deleteButton;
};

}
