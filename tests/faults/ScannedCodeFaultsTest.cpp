// Camera pictures that once stopped the client while it looked for codes in them. The scanner
// reports one code of each and keeps running.
#include "platform/devices/CaptureSession.h"
#include "platform/devices/ImageFileFrameSource.h"
#include "tests/support/MainLoopFixture.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cairo.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

// Named, not anonymous: the unity build joins this file with others.
namespace scanned_code {

using platform::MetadataObjectType;

constexpr const char* kBarcode = "9780201379624";

// Where one copy of the barcode is drawn on the picture, a pixel per module.
struct Copy {
    int left;
    int top;
    bool upright;  // bars run across the picture, read from top to bottom
};

struct ScannedPicture {
    const char* name;
    std::vector<Copy> copies;
};

std::shared_ptr<const platform::Image> pictureOf(const std::vector<Copy>& copies)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::EAN13);
    writer.setMargin(10);
    const auto bars = writer.encode(kBarcode, 200, 60);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 400);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const auto& copy : copies)
        for (int y = 0; y < bars.height(); ++y)
            for (int x = 0; x < bars.width(); ++x)
                if (bars.get(x, y))
                    cairo_rectangle(cr, copy.left + (copy.upright ? y : x), copy.top + (copy.upright ? x : y), 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto image = platform::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

const ScannedPicture kPictures[] = {
    {"the same barcode twice, side by side", {{20, 20, false}, {150, 200, false}}},
    {"the same barcode twice, one turned", {{20, 20, false}, {300, 150, true}}},
};

class ScannedCodeFaultsTest : public vqtest::MainLoopTest, public ::testing::WithParamInterface<ScannedPicture> {};

TEST_P(ScannedCodeFaultsTest, TheCodeIsReportedOnceAndTheScannerGoesOn)
{
    auto source = std::make_shared<platform::ImageFileFrameSource>();
    platform::CaptureSession session(source);
    session.setMetadataObjectTypes({MetadataObjectType::QRCode, MetadataObjectType::EAN13, MetadataObjectType::EAN8,
                                    MetadataObjectType::Code128, MetadataObjectType::Code39});
    std::vector<std::string> reported;
    session.setMetadataHandler([&](MetadataObjectType, const std::string& text) { reported.push_back(text); });
    session.startRunning();
    ASSERT_TRUE(source->push(pictureOf(GetParam().copies)));
    loop().runUntilIdle(5);
    EXPECT_EQ(reported, std::vector<std::string>{kBarcode});
    EXPECT_TRUE(session.isRunning());
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScannedCodeFaultsTest, ::testing::ValuesIn(kPictures),
    [](const ::testing::TestParamInfo<ScannedPicture>& entry) {
        std::string name;
        for (const char* c = entry.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}
