#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <vector>

namespace platform::ui {

// A button that can throw a burst of particle images out of its middle. Until a burst is started
// it is a plain button.
class FireworksButton : public Button {
public:
    static constexpr int kParticleCount = 12;

    explicit FireworksButton(const Rect& frame = {});
    static std::shared_ptr<FireworksButton> make(const Rect& frame = {});
    std::string className() const override { return "FireworksButton"; }

    const std::shared_ptr<const Image>& particleImage() const { return m_particleImage; }
    void setParticleImage(std::shared_ptr<const Image> image) { m_particleImage = std::move(image); }
    // Size of a particle against its image, and how far particles may differ from it.
    double particleScale() const { return m_particleScale; }
    void setParticleScale(double scale) { m_particleScale = scale; }
    double particleScaleRange() const { return m_particleScaleRange; }
    void setParticleScaleRange(double range) { m_particleScaleRange = range; }

    // Particles fly out and fade over `duration` seconds of the shared clock, then leave.
    void popOutsideWithDuration(double duration);
    // Particles on their way now.
    std::vector<std::shared_ptr<ImageView>> particles() const;

private:
    std::shared_ptr<const Image> m_particleImage;
    double m_particleScale = 0.05;
    double m_particleScaleRange = 0.02;
};

}
