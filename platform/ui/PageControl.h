#pragma once

#include "platform/ui/Control.h"

namespace platform::ui {

// A row of page dots. A tap right of the current dot goes one page on, left of it one back;
// either sends ValueChanged.
class PageControl : public Control {
public:
    explicit PageControl(const Rect& frame = {});
    static std::shared_ptr<PageControl> make(const Rect& frame = {});
    std::string className() const override { return "PageControl"; }

    long numberOfPages() const { return m_pages; }
    void setNumberOfPages(long pages);
    long currentPage() const { return m_current; }
    // Clamped to the pages there are.
    void setCurrentPage(long page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    std::optional<Color> pageIndicatorTintColor() const { return m_dotColor; }
    void setPageIndicatorTintColor(std::optional<Color> color) { m_dotColor = color; setNeedsDisplay(); }
    std::optional<Color> currentPageIndicatorTintColor() const { return m_currentDotColor; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color) { m_currentDotColor = color; setNeedsDisplay(); }

    Size sizeThatFits(Size) const override;
    void draw(GraphicsContext&, const Rect& rect) override;

protected:
    void didTap(const Touch&) override;

private:
    void updateVisibility();

    long m_pages = 0;
    long m_current = 0;
    bool m_hidesForSinglePage = false;
    std::optional<Color> m_dotColor;
    std::optional<Color> m_currentDotColor;
};

}
