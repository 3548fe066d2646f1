#pragma once

#include "platform/foundation/BeatTimer.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vq {

// The scanner's mask: the screen darkened but for a centred square of `scanAreaSize`, with a
// white frame, green corner marks and a line that runs down the square one point per 0.02 s and
// starts again at its top.
class MySmartQRView : public platform::ui::View {
public:
    static constexpr double kLineTick = 0.02;

    MySmartQRView();
    ~MySmartQRView() override;
    static std::shared_ptr<MySmartQRView> make(const platform::Rect& frame = {});
    std::string className() const override { return "MySmartQRView"; }

    platform::Size scanAreaSize() const { return m_scanAreaSize; }
    void setScanAreaSize(platform::Size size);

    const std::shared_ptr<platform::ui::ImageView>& qrLine() const { return m_qrLine; }
    double qrLineY() const { return m_qrLineY; }
    // The square in screen coordinates.
    platform::Rect scanRect() const;

    void initQRLine();
    // One tick of the line.
    void show();
    // The line runs from the first layout until stopped, on the beat every timer of its tick
    // shares; startLine brings it back.
    void stopLine();
    void startLine();
    bool isLineRunning() const { return m_timer && m_timer->isValid(); }

    void layoutSubviews() override;
    void draw(platform::GraphicsContext&, const platform::Rect& rect) override;

private:
    void addScreenFillRect(platform::GraphicsContext&, const platform::Rect& rect);
    void addCenterClearRect(platform::GraphicsContext&, const platform::Rect& rect);
    void addWhiteRect(platform::GraphicsContext&, const platform::Rect& rect);
    void addCornerLineWithContext(platform::GraphicsContext&, const platform::Rect& rect);
    void addLine(const platform::Point (&pointA)[2], const platform::Point (&pointB)[2], platform::GraphicsContext&);

    platform::Size m_scanAreaSize{220, 220};
    std::shared_ptr<platform::ui::ImageView> m_qrLine;
    double m_qrLineY = 0;
    std::shared_ptr<platform::dispatch::BeatTimer> m_timer;
};

}
