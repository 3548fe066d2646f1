#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

namespace vq {

// One category tag of the contact-book summary; the summary cell adds its own swatch and text.
class TagView : public platform::ui::View {
public:
    using View::View;
    static std::shared_ptr<TagView> tagView();
    std::string className() const override { return "TagView"; }

    std::shared_ptr<platform::ui::Label> colorLabel() const { return m_colorLabel.lock(); }
    std::shared_ptr<platform::ui::Label> TagLabe() const { return m_tagLabe.lock(); }

private:
    std::weak_ptr<platform::ui::Label> m_colorLabel;
    std::weak_ptr<platform::ui::Label> m_tagLabe;
};

// The date above one day of contact-book records.
class HeadDateView : public platform::ui::View {
public:
    static constexpr double kHeight = 26;

    using View::View;
    static std::shared_ptr<HeadDateView> makeHeadDateView();
    std::string className() const override { return "HeadDateView"; }

    std::shared_ptr<platform::ui::Label> dateLabel() const { return m_dateLabel; }

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::Label> m_dateLabel;
};

}
