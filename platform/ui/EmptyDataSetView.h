#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/EmptyDataSetDelegate.h"
#include "platform/ui/EmptyDataSetSource.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform::ui {

// The empty state of a list: an image, a title, a description and a button, centred over the
// list it is added to. A reload with the list's row count shows it (filled from the data source)
// when there are no rows and the delegate agrees, and hides it otherwise. While it shows, a
// scroll view under it scrolls only if the delegate allows. Main thread.
class EmptyDataSetView : public View {
public:
    static std::shared_ptr<EmptyDataSetView> make();
    EmptyDataSetView();
    std::string className() const override { return "EmptyDataSetView"; }

    // Held weakly.
    void setDataSource(std::weak_ptr<EmptyDataSetSource> source) { m_source = std::move(source); }
    void setDelegate(std::weak_ptr<EmptyDataSetDelegate> delegate) { m_delegate = std::move(delegate); }

    void reloadEmptyDataSet(long itemCount);
    bool isVisible() const { return !isHidden(); }

    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<Label>& detailLabel() const { return m_detailLabel; }
    const std::shared_ptr<Button>& button() const { return m_button; }

    void layoutSubviews() override;

private:
    void fill();
    void didTapView();

    std::weak_ptr<EmptyDataSetSource> m_source;
    std::weak_ptr<EmptyDataSetDelegate> m_delegate;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_detailLabel;
    std::shared_ptr<Button> m_button;
    double m_verticalOffset = 0;
    double m_space = 11;
};

}
