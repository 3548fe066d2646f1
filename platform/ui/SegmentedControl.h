/*
 * Declares a segmented control whose whole state is a list of titles, a flag for each and one
 * selected index. Code reads and edits segments by position, and an out-of-range position is
 * tolerated rather than being an error.
 */
#pragma once

#include "platform/ui/Control.h"

#include <string>
#include <vector>

namespace platform::ui {

// A row of segments of equal width; tapping one selects it and sends ValueChanged.
class SegmentedControl : public Control {
public:
    // Negative, so it can never equal a real position; this is why the selected index is signed.
    static constexpr long kNoSegment = -1;

    explicit SegmentedControl(std::vector<std::string> titles = {});
    static std::shared_ptr<SegmentedControl> make(std::vector<std::string> titles = {});
    std::string className() const override { return "SegmentedControl"; }

    std::size_t numberOfSegments() const { return m_titles.size(); }
    std::string titleForSegment(std::size_t index) const;
    void setTitle(std::string title, std::size_t index);
    void insertSegment(std::string title, std::size_t index);
    void removeSegment(std::size_t index);
    void removeAllSegments();
    // False for a position out of range.
    bool isEnabledForSegment(std::size_t index) const;
    void setEnabledForSegment(bool enabled, std::size_t index);

    long selectedSegmentIndex() const { return m_selected; }
    // Setting in code sends no event; out-of-range values select nothing.
    void setSelectedSegmentIndex(long index);

    Size sizeThatFits(Size) const override;
    void draw(GraphicsContext&, const Rect& rect) override;

protected:
    void didTap(const Touch&) override;

private:
    std::vector<std::string> m_titles;
    // Same length and order as m_titles.
    std::vector<bool> m_enabled;
    // Either kNoSegment or a valid position in m_titles.
    long m_selected = kNoSegment;
};

}
