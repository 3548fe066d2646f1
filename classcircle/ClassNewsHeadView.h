#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "kit/CustomImageView.h"

#include <memory>
#include <string>

namespace vq {

// The feed's table header: the current child's name and avatar over the class cover picture. It
// reads the child and the configuration at every layout.
class ClassNewsHeadView : public platform::ui::View {
public:
    static constexpr double kHeight = 190;

    static std::shared_ptr<ClassNewsHeadView> initWithNibname(const std::string& name);
    std::string className() const override { return "ClassNewsHeadView"; }

    std::shared_ptr<platform::ui::ImageView> bigImageView;
    std::shared_ptr<CustomImageView> headImageView;
    std::shared_ptr<platform::ui::Label> nameLabel;

    void layoutSubviews() override;

protected:
    void buildParts();
    // Name label and avatar of the current child; the label's corners by `nameRadius`.
    void layoutChild(double nameRadius);

private:
    std::string m_avatarAddress;
    std::string m_avatarName;
};

}
