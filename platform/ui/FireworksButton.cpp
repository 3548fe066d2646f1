/*
 * Throws a ring of image views out of the middle of a button. Each particle is a tagged subview
 * that an animation moves and fades and whose completion removes it. The tag is how particles()
 * tells them from the button's other subviews, so no separate list has to be kept in step.
 */
#include "platform/ui/FireworksButton.h"

#include <cmath>
#include <numbers>

namespace platform::ui {

namespace {

constexpr long kParticleTag = 0x5041;

}

FireworksButton::FireworksButton(const Rect& frame) : Button(frame) {}

std::shared_ptr<FireworksButton> FireworksButton::make(const Rect& frame)
{
    return std::make_shared<FireworksButton>(frame);
}

void FireworksButton::popOutsideWithDuration(double duration)
{
    if (!m_particleImage)
        return;
    const Point centre = bounds().center();
    const Size imageSize = m_particleImage->size();
    const double reach = std::max(bounds().width(), bounds().height());
    // With the defaults 0.05 and 0.02 the scale steps through 0.04, 0.05 and 0.06; the clamp keeps
    // a wide range from giving negative sizes.
    for (int i = 0; i < kParticleCount; ++i) {
        // Spread evenly round the circle; sizes step through the allowed range.
        const double scale = std::max(0.0, m_particleScale + m_particleScaleRange * ((i % 3) - 1) / 2);
        const Size size{imageSize.width * scale, imageSize.height * scale};
        auto particle = ImageView::make(m_particleImage);
        particle->setTag(kParticleTag);
        particle->setFrame(Rect{centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height});
        addSubview(particle);
        // Twelve particles lie 30 degrees apart. A button of 40x20 has a reach of 40, so their
        // centres end well outside it.
        const double angle = 2 * std::numbers::pi * i / kParticleCount;
        const Point out{centre.x + std::cos(angle) * reach, centre.y + std::sin(angle) * reach};
        std::weak_ptr<ImageView> weak = particle;
        View::animate(duration, [&] {
            particle->setCenter(out);
            particle->setAlpha(0);
        }, [weak](bool) {
            if (auto live = weak.lock())
                live->removeFromSuperview();
        });
    }
}

std::vector<std::shared_ptr<ImageView>> FireworksButton::particles() const
{
    std::vector<std::shared_ptr<ImageView>> found;
    for (const auto& subview : subviews()) {
        if (subview->tag() == kParticleTag) {
            if (auto particle = std::dynamic_pointer_cast<ImageView>(subview))
                found.push_back(std::move(particle));
        }
    }
    return found;
}

}
