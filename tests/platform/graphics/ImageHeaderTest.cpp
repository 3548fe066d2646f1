// The header read walks a JPEG's markers to its end: its scans are counted and a file cut short is
// known before any pixel is decoded.
#include "platform/graphics/ImageHeader.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/OrientedPhoto.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

namespace {

std::optional<platform::ImageHeader> headerOf(const std::string& bytes)
{
    // The length comes from the string, not from a terminator, so zero bytes within the picture
    // are passed on.
    return platform::ImageHeader::read(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

// Scan starts counted the plain way: entropy-coded data never holds 0xFF 0xDA.
int startsOfScan(const std::string& bytes)
{
    int count = 0;
    // The search resumes after both marker bytes, so each scan start is counted once.
    for (auto at = bytes.find("\xFF\xDA"); at != std::string::npos; at = bytes.find("\xFF\xDA", at + 2))
        ++count;
    return count;
}

}

TEST(ImageHeaderTest, AJpegsScansAreCountedAndAFileCutShortIsKnown)
{
    const std::string baseline = vqtest::orientedPhotoJpeg(6, 640, 480);
    const std::string progressive = vqtest::greyJpegOf(64, 64, true);
    const std::string manyScans = vqtest::progressiveJpegOfScans(64, 64, 759);
    // Drops the last two bytes, the end marker FF D9, and leaves all the picture data in place.
    const std::string withoutEnd = baseline.substr(0, baseline.size() - 2);
    std::string strayBytes = baseline;
    // Puts two bytes between the scan data and the end marker, which must neither hide the end nor
    // add a scan.
    strayBytes.insert(strayBytes.size() - 2, "\x12\x34");
    struct Row {
        const char* name;
        std::string bytes;
        int scans;
        bool cutShort;
    };
    // A file is cut short when its end marker is never reached, however much data came before.
    // Cutting 4 bytes takes that marker and the last 2 bytes before it, so every scan start is
    // still there to count. At half the baseline file its one scan has already begun, hence 1.
    // Bytes after the end marker do not matter.
    const Row rows[] = {
        {"baseline with its EXIF tag", baseline, 1, false},
        {"progressive", progressive, startsOfScan(progressive), false},
        {"progressive of 759 more scans", manyScans, startsOfScan(progressive) + 759, false},
        {"cut at half", baseline.substr(0, baseline.size() / 2), 1, true},
        {"progressive cut in its last scan", progressive.substr(0, progressive.size() - 4), startsOfScan(progressive), true},
        {"its end marker missing", withoutEnd, 1, true},
        {"bytes after its end", baseline + "trailing", 1, false},
        {"stray bytes before its end", strayBytes, 1, false},
    };
    for (const auto& row : rows) {
        const auto header = headerOf(row.bytes);
        ASSERT_TRUE(header) << row.name;
        EXPECT_EQ(header->kind, platform::ImageHeader::Kind::Jpeg) << row.name;
        EXPECT_EQ(header->scans, row.scans) << row.name;
        EXPECT_EQ(header->cutShort, row.cutShort) << row.name;
    }
    // Makes sure that the progressive sample really has several scans; with just one, its rows
    // would prove no more than the baseline ones.
    EXPECT_GT(startsOfScan(progressive), 1);
    EXPECT_EQ(headerOf(manyScans)->width, 64);
    EXPECT_TRUE(headerOf(manyScans)->progressive);
}

TEST(ImageHeaderTest, ScanDataBeforeAnyFrameOrAnEmptyFileGiveNoHeader)
{
    // The start marker is followed directly by a scan, with no frame to give a width or height, so
    // there is nothing to report even though the file has an end marker. The length of 6 keeps the
    // zero byte inside the literal.
    EXPECT_FALSE(headerOf(std::string("\xFF\xD8\xFF\xDA\x00\x08", 6) + std::string(8, '\0') + "\xFF\xD9"));
    // Only a start and an end marker, a complete file with no picture in it.
    EXPECT_FALSE(headerOf(std::string("\xFF\xD8\xFF\xD9", 4)));
    EXPECT_FALSE(headerOf(""));
}
