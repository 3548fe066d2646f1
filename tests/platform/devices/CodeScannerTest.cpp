/*
 * Draws barcodes with ZXing and cairo, pushes them through a running capture session and checks
 * what the metadata handler records. The fixture wires source, session and handler together, and
 * the handler appends each type and text to a shared list. Delivery is queued on the main loop, so
 * a test pushes, runs the loop until idle and only then reads the list.
 */
#include "platform/devices/CaptureSession.h"
#include "platform/devices/ImageFileFrameSource.h"
#include "tests/support/MainLoopFixture.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cairo.h>

#include <utility>
#include <vector>

namespace {

using platform::MetadataObjectType;

// A white canvas with the code drawn at (left, top), `scale` pixels per module.
std::shared_ptr<const platform::Image> codeImage(ZXing::BarcodeFormat format, const std::string& text,
                                                 int canvasWidth, int canvasHeight, int left, int top)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(10);
    // The Chinese text in the cases needs UTF-8; the other formats keep the writer's default
    // encoding.
    if (format == ZXing::BarcodeFormat::QRCode)
        writer.setEncoding(ZXing::CharacterSet::UTF8);
    const bool linear = format != ZXing::BarcodeFormat::QRCode;
    // Zero lets the writer choose the smallest size, one matrix cell per module. A linear code
    // gets 60 rows, because its bars need height to be readable.
    const auto matrix = writer.encode(text, 0, linear ? 60 : 0);
    const int scale = 3;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvasWidth, canvasHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Linear codes are widened but not stretched vertically: an EAN-13's 95 modules become 285
    // pixels wide and its 60 rows stay 60 pixels high. A QR module becomes a 3 by 3 square. The
    // rectangles form one path, filled once after the loops.
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            if (matrix.get(x, y))
                cairo_rectangle(cr, left + x * scale, top + y * (linear ? 1 : scale), scale, linear ? 1 : scale);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto image = platform::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

class CodeScannerTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        source = std::make_shared<platform::ImageFileFrameSource>();
        session = std::make_unique<platform::CaptureSession>(source);
        session->setMetadataObjectTypes({MetadataObjectType::QRCode, MetadataObjectType::EAN13,
                                         MetadataObjectType::EAN8, MetadataObjectType::Code128,
                                         MetadataObjectType::Code39});
        // Runs on the main loop's thread, so the list needs no lock.
        session->setMetadataHandler([this](MetadataObjectType type, const std::string& text) {
            EXPECT_TRUE(loop().isCurrentThread());
            reported.emplace_back(type, text);
        });
        session->startRunning();
    }

    std::shared_ptr<platform::ImageFileFrameSource> source;
    std::unique_ptr<platform::CaptureSession> session;
    std::vector<std::pair<MetadataObjectType, std::string>> reported;
};

TEST_F(CodeScannerTest, EachFormatDecodesToItsTextOnTheMainQueue)
{
    // EAN texts carry their check digit, which the decoder reports too. For 9780201379624 the
    // weighted sum of the first twelve digits is 96, so the last must be 4. Code 39 has no
    // lower-case letters in its basic set, hence the capitals.
    const struct {
        ZXing::BarcodeFormat format;
        MetadataObjectType type;
        std::string text;
    } cases[] = {
        {ZXing::BarcodeFormat::QRCode, MetadataObjectType::QRCode, "https://example.org/class?id=42"},
        {ZXing::BarcodeFormat::QRCode, MetadataObjectType::QRCode, "幼儿园家长 你好"},
        {ZXing::BarcodeFormat::EAN13, MetadataObjectType::EAN13, "9780201379624"},
        {ZXing::BarcodeFormat::EAN8, MetadataObjectType::EAN8, "96385074"},
        {ZXing::BarcodeFormat::Code128, MetadataObjectType::Code128, "KG-2026/07"},
        {ZXing::BarcodeFormat::Code39, MetadataObjectType::Code39, "CLASS 42"},
    };
    for (const auto& c : cases) {
        reported.clear();
        ASSERT_TRUE(source->push(codeImage(c.format, c.text, 600, 400, 20, 20)));
        // The test itself occupies the loop's thread here, so an entry already present would mean
        // the handler was called from inside push.
        EXPECT_TRUE(reported.empty()) << "delivered before the main queue ran";
        loop().runUntilIdle();
        ASSERT_EQ(reported.size(), 1u) << c.text;
        EXPECT_EQ(reported[0].first, c.type);
        EXPECT_EQ(reported[0].second, c.text);
    }
}

TEST_F(CodeScannerTest, BlankAndCorruptFramesReportNothing)
{
    // The result of push tells whether the frame was accepted, not whether a code was found: blank
    // and transparent images are taken, while a null image or a missing file is refused.
    EXPECT_TRUE(source->push(platform::Image::solid(platform::Color::white(), {320, 240})));
    EXPECT_TRUE(source->push(platform::Image::solid(platform::Color::clear(), {320, 240})));
    EXPECT_FALSE(source->push(nullptr));
    EXPECT_FALSE(source->pushFile("/nonexistent/frame.png"));
    loop().runUntilIdle();
    EXPECT_TRUE(reported.empty());
}

TEST_F(CodeScannerTest, OnlyTheRegionOfInterestAndTheWantedTypesAreReported)
{
    // The code sits in the left half of the frame.
    const auto frame = codeImage(ZXing::BarcodeFormat::QRCode, "left", 800, 400, 10, 10);
    // The rectangle is x, y, width and height as fractions of the frame: here x from 400 to 800 of
    // 800 pixels, which leaves the code outside.
    session->setRectOfInterest({0.5, 0, 0.5, 1});
    source->push(frame);
    loop().runUntilIdle();
    EXPECT_TRUE(reported.empty());

    session->setRectOfInterest({0, 0, 0.5, 1});
    // The region now covers the code, so only the type filter can keep it silent.
    session->setMetadataObjectTypes({MetadataObjectType::EAN13});
    source->push(frame);
    loop().runUntilIdle();
    EXPECT_TRUE(reported.empty());

    // The same frame is reported once region and type both match, which shows that the earlier
    // silences did not come from an unreadable image.
    session->setMetadataObjectTypes({MetadataObjectType::QRCode});
    source->push(frame);
    loop().runUntilIdle();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].second, "left");
}

TEST_F(CodeScannerTest, AStoppedSessionReportsNothingEvenForAFrameInFlight)
{
    const auto frame = codeImage(ZXing::BarcodeFormat::QRCode, "late", 400, 400, 10, 10);
    ASSERT_TRUE(source->push(frame));
    session->stopRunning();  // decoded, but not yet delivered
    EXPECT_FALSE(session->isRunning());
    EXPECT_FALSE(source->push(frame));
    loop().runUntilIdle();
    EXPECT_TRUE(reported.empty());

    session->startRunning();
    ASSERT_TRUE(source->push(frame));
    // Destroys the session with a result still queued. The list belongs to the fixture and
    // outlives it, so a late delivery would show up there.
    session.reset();
    loop().runUntilIdle();
    EXPECT_TRUE(reported.empty());
}

}
