// The engraver's image start and rows on small images written by the test: the scan
// fields it gives the driver, and each row's two moves worked out by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bmp_test_image.h"
#include "import/bitmap_engrave.h"
#include "data/shared/shared_block.h"
#include "data/shared/shared_fields.h"
#include "platform/temp_folder.h"

namespace {

struct Moves {
    double from;
    double to;
    double cross;
};

class BitmapEngraveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBitmapEngrave();
        block_ = std::make_unique<AppDriverSharedMemory>();
        Store(block_.get(), shm::UnitsPerMetre, 1000.0f);
        g_BitmapEngrave.SetRasterAxes(0, 1);
    }
    void TearDown() override { ResetBitmapEngrave(); }

    // Opens `image` and starts it in direction `d`: the OpenImage result.
    int Start(const bmptest::Image& image, int d, float stepsPerUnit = 100.0f) {
        const std::string path = folder_.Path() + "/IMAGE.BMP";
        std::ofstream(path, std::ios::binary) << bmptest::Bytes(image);
        g_BitmapEngrave.SetFileName(path.c_str());
        const int opened = g_BitmapEngrave.OpenImage(block_.get());
        if (opened != 0) return opened;
        ScanAxis axis;
        axis.stepsPerUnit = stepsPerUnit;
        return g_BitmapEngrave.BeginImage(block_.get(), d, axis);
    }

    // Every row step until the image ends: the moves of the rows emitted.
    std::vector<Moves> AllRows(int* error = nullptr) {
        std::vector<Moves> rows;
        for (int step = 0; step < 100; ++step) {
            RowMoves moves;
            const int e = g_BitmapEngrave.NextRow(moves);
            if (e != 0) {
                if (error != nullptr) *error = e;
                return rows;
            }
            if (moves.emit) rows.push_back({moves.from, moves.to, moves.cross});
            if (g_BitmapEngrave.GetRowNumber() > g_BitmapEngrave.Height()) return rows;
        }
        ADD_FAILURE() << "the image never ended";
        return rows;
    }

    static void ExpectRows(const std::vector<Moves>& got, const std::vector<Moves>& want, const std::string& what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].from, want[i].from, 1e-5) << what << " row " << i;
            EXPECT_NEAR(got[i].to, want[i].to, 1e-5) << what << " row " << i;
            EXPECT_NEAR(got[i].cross, want[i].cross, 1e-5) << what << " row " << i;
        }
    }

    std::unique_ptr<AppDriverSharedMemory> block_;
    testing_support::TempFolder folder_;
};

bmptest::Image EdgeRows() {
    bmptest::Image image;
    image.rows = {"X...........X", "X...........X", "X...........X"};
    return image;
}

// 13 x 3 pixels at 10 pixels/mm on 100 steps/mm with a 0.5 run-up.
TEST_F(BitmapEngraveTest, ScanFieldsOfASmallImage) {
    g_BitmapEngrave.SetMinRunUp(0.5f);
    ASSERT_EQ(Start(EdgeRows(), 0), 0);
    const AppDriverSharedMemory* b = block_.get();
    EXPECT_EQ(Load(b, shm::RasterPixelsPerStep), 6553);
    EXPECT_EQ(Load(b, shm::PowerTableLast), 130);
    EXPECT_EQ(Load(b, shm::RasterPulseTicks), 10);
    EXPECT_EQ(Load(b, shm::RasterLastByte), 1);
    EXPECT_EQ(Load(b, shm::RasterLastBitMask), 0x08);
    EXPECT_EQ(Load(b, shm::RasterLastBitMaskLess), 0x07);
    EXPECT_EQ(Load(b, shm::RasterKind), 1);
    EXPECT_EQ(Load(b, shm::RasterInvert), 1);
    EXPECT_EQ(Load(b, shm::RasterAxis), 0);
    EXPECT_EQ(g_BitmapEngrave.RowBytes(), 4);
}

// The rows of the same image in the four directions: serpentine, the first row's far
// end joined to the second's, the last row ending at its own end.
TEST_F(BitmapEngraveTest, RowsInEachDirection) {
    struct Case {
        int direction;
        int scannedAxis;
        std::vector<Moves> rows;
    };
    const std::vector<Case> cases = {
        {0, 0, {{-0.5, 1.8, 0.0}, {1.8, -0.5, 0.1}, {-0.5, 1.8, 0.2}}},
        {1, 1, {{-0.5, 1.8, 0.2}, {1.8, -0.5, 0.1}, {-0.5, 1.8, 0.0}}},
        {2, 0, {{1.7, -0.6, 0.2}, {-0.6, 1.7, 0.1}, {1.7, -0.6, 0.0}}},
        {3, 1, {{1.7, -0.6, 0.0}, {-0.6, 1.7, 0.1}, {1.7, -0.6, 0.2}}},
    };
    for (const Case& c : cases) {
        g_BitmapEngrave.SetMinRunUp(0.5f);
        ASSERT_EQ(Start(EdgeRows(), c.direction), 0);
        EXPECT_EQ(Load(block_.get(), shm::RasterAxis), c.scannedAxis);
        EXPECT_EQ(Load(block_.get(), shm::PowerTableOrder), c.direction);
        ExpectRows(AllRows(), c.rows, "direction " + std::to_string(c.direction));
    }
}

// Blank bytes trimmed at both row ends, a blank row skipped with the next row at its true
// cross position, two rows of different widths joined at the farther end.
TEST_F(BitmapEngraveTest, TrimmedRowsAndABlankRow) {
    bmptest::Image image;
    image.rows = {"........X...............", "................X.......", "........................",
                  "X......................."};
    ASSERT_EQ(Start(image, 0), 0);
    const std::int64_t dataOffset = 14 + 40 + 8;
    std::vector<Moves> rows;
    std::vector<std::int64_t> positions;
    std::vector<int> blanks;
    for (int step = 0; step < 10 && g_BitmapEngrave.GetRowNumber() <= g_BitmapEngrave.Height(); ++step) {
        RowMoves moves;
        ASSERT_EQ(g_BitmapEngrave.NextRow(moves), 0);
        if (!moves.emit) continue;
        rows.push_back({moves.from, moves.to, moves.cross});
        positions.push_back(g_BitmapEngrave.GetRowFilePos());
        blanks.push_back(g_BitmapEngrave.GetRowDirection() == raster::kRowForward ? g_BitmapEngrave.GetRowLeadBlank()
                                                                                  : g_BitmapEngrave.GetRowTrailBlank());
    }
    ExpectRows(rows, {{0.0, 2.4, 0.0}, {2.4, 0.0, 0.1}, {0.0, 0.8, 0.3}}, "trimmed");
    EXPECT_EQ(positions, (std::vector<std::int64_t>{dataOffset, dataOffset + 4, dataOffset + 12}));
    EXPECT_EQ(blanks, (std::vector<int>{0, 0, 0}));
}

// Black first: a clear bit burns, so the padding bits (set) count as blank too.
TEST_F(BitmapEngraveTest, AllBlankRowsMoveOnlyWithoutTrimming) {
    bmptest::Image image;
    image.whiteFirst = false;
    image.rows = {".............", ".............", "............."};
    ASSERT_EQ(Start(image, 0), 0);
    EXPECT_TRUE(AllRows().empty());
    g_BitmapEngrave.SetTrimBlanks(0);
    ASSERT_EQ(Start(image, 0), 0);
    ExpectRows(AllRows(), {{0.0, 1.3, 0.0}, {1.3, 0.0, 0.1}, {0.0, 1.3, 0.2}}, "untrimmed");
}

// A black first palette entry makes a clear bit burn; invert swaps the two; an 8-bit
// image ignores both switches and trimming.
TEST_F(BitmapEngraveTest, PolarityFromThePaletteAndInvert) {
    struct Case {
        bool whiteFirst;
        int invert;
        int bits;
        int burnSetBits;
        int kind;
    };
    for (const Case& c : std::vector<Case>{{true, 0, 1, 1, 1}, {false, 0, 1, 0, 1}, {true, 1, 1, 0, 1},
                                           {false, 1, 1, 1, 1}, {true, 1, 8, 0, 2}}) {
        bmptest::Image image;
        image.bits = c.bits;
        image.whiteFirst = c.whiteFirst;
        image.rows = {"X.X"};
        image.grey = {{0, 128, 255}};
        g_BitmapEngrave.SetInvert(c.invert);
        ASSERT_EQ(Start(image, 0), 0);
        EXPECT_EQ(Load(block_.get(), shm::RasterInvert), c.burnSetBits) << c.whiteFirst << c.invert << c.bits;
        EXPECT_EQ(Load(block_.get(), shm::RasterKind), c.kind);
        EXPECT_EQ(Load(block_.get(), shm::RasterLastBitMaskLess), c.bits == 1 ? 0x1F : 0);
    }
    g_BitmapEngrave.SetInvert(0);
}

// The palette follows the information header, whatever its size: a later, longer header
// takes the polarity from the true first entry, and the block's copy of the headers ends
// with that entry.
TEST_F(BitmapEngraveTest, PolarityFromThePaletteAfterALongerHeader) {
    struct Case {
        int infoBytes;
        bool whiteFirst;
        int burnSetBits;
    };
    for (const Case& c : std::vector<Case>{{40, true, 1}, {108, true, 1}, {124, true, 1}, {124, false, 0}}) {
        bmptest::Image image = EdgeRows();
        image.infoBytes = c.infoBytes;
        image.whiteFirst = c.whiteFirst;
        ASSERT_EQ(Start(image, 0), 0) << c.infoBytes;
        EXPECT_EQ(Load(block_.get(), shm::RasterInvert), c.burnSetBits) << c.infoBytes << c.whiteFirst;
        const auto* info = reinterpret_cast<const std::uint8_t*>(block_.get()) + shm::RasterInfoHeader.kOffset;
        const std::uint8_t level = c.whiteFirst ? 0xFF : 0x00;
        EXPECT_EQ((std::vector<std::uint8_t>(info + 40, info + 44)), (std::vector<std::uint8_t>{level, level, level, 0}))
            << c.infoBytes;
        EXPECT_EQ(info[0], c.infoBytes) << "the header's own bytes first";
        // Every row engraves edge to edge from the same bytes, whatever the header.
        EXPECT_EQ(AllRows().size(), 3u) << c.infoBytes;
        g_BitmapEngrave.CloseImage();
    }
}

TEST_F(BitmapEngraveTest, RefusedImages) {
    struct Case {
        const char* what;
        bmptest::Image image;
        int error;
    };
    bmptest::Image topFirst = EdgeRows();
    topFirst.topRowFirst = true;
    bmptest::Image noDensity = EdgeRows();
    noDensity.yPixelsPerMetre = 0;
    bmptest::Image fourBits = EdgeRows();
    fourBits.bits = 4;
    bmptest::Image header = EdgeRows();
    header.cutBytes = static_cast<int>(bmptest::Bytes(header).size()) - 50;
    bmptest::Image rle8;
    rle8.bits = 8;
    rle8.grey = {{0, 128, 255}, {255, 0, 128}};
    rle8.compression = 1;
    bmptest::Image rle4 = EdgeRows();
    rle4.compression = 2;
    bmptest::Image bitFields = EdgeRows();
    bitFields.infoBytes = 124;
    bitFields.compression = 3;
    bmptest::Image coreHeader = EdgeRows();
    coreHeader.infoBytes = 12;
    bmptest::Image noPalette = EdgeRows();
    noPalette.infoBytes = 124;
    noPalette.cutBytes = static_cast<int>(bmptest::Bytes(noPalette).size()) - 14 - 124 - 2;
    for (const Case& c : std::vector<Case>{{"top row first", topFirst, 26},
                                           {"zero density", noDensity, 26},
                                           {"four bits", fourBits, 26},
                                           {"short header", header, 26},
                                           {"8 bits stored RLE8", rle8, 26},
                                           {"compression 2", rle4, 26},
                                           {"bit fields after a long header", bitFields, 26},
                                           {"a 12-byte header", coreHeader, 26},
                                           {"no palette after a long header", noPalette, 26}}) {
        EXPECT_EQ(Start(c.image, 0), c.error) << c.what;
        EXPECT_FALSE(g_BitmapEngrave.IsOpen()) << c.what;
    }
    bmptest::Image sparse = EdgeRows();
    sparse.xPixelsPerMetre = 100;
    EXPECT_EQ(Start(sparse, 0), 26) << "less than a whole pixel per unit";
    EXPECT_EQ(Start(EdgeRows(), 0, 0.0f), 26) << "no steps per unit";
    g_BitmapEngrave.SetFileName((folder_.Path() + "/MISSING.BMP").c_str());
    EXPECT_EQ(g_BitmapEngrave.OpenImage(block_.get()), 1);
}

// A file cut inside its last row ends the image with 26, not with old bytes.
TEST_F(BitmapEngraveTest, TruncatedImageEndsWithAnError) {
    bmptest::Image image = EdgeRows();
    image.cutBytes = 2;
    ASSERT_EQ(Start(image, 0), 0);
    int error = 0;
    const std::vector<Moves> rows = AllRows(&error);
    EXPECT_EQ(error, 26);
    EXPECT_EQ(rows.size(), 1u);
}

// Settings: run-up by speed, the change of units, degrees on a rotary axis.
TEST_F(BitmapEngraveTest, RunUpUnitsAndDegrees) {
    CBitmapEngrave& e = g_BitmapEngrave;
    e.SetRunUp(app::kRunUpBySpeed, 0, 10, 30, 100, 300);
    struct Case {
        float feed;
        int runUp;
    };
    for (const Case& c : std::vector<Case>{{50, 10}, {100, 10}, {200, 20}, {300, 30}, {301, 30}}) {
        EXPECT_EQ(e.RunUpForSpeed(c.feed), c.runUp) << c.feed;
    }
    e.SetRunUp(app::kRunUpFixed, 7, 0, 0, 0, 0);
    EXPECT_EQ(e.RunUpForSpeed(200), 7);
    e.SetRunUp(app::kRunUpBySpeed, 0, 10, 30, 100, 301);
    e.SetMinRunUp(2.54f);
    e.SetRotaryRadius(25.4f);
    e.ScaleUnits(1.0f / 25.4f);
    EXPECT_FLOAT_EQ(e.GetMinRunUp(), 0.1f);
    EXPECT_FLOAT_EQ(e.rotaryRadius, 1.0f);
    EXPECT_EQ(e.lowSpeed, 3);
    EXPECT_EQ(e.highSpeed, 11);
    EXPECT_EQ(e.lowRunUp, 10);
    EXPECT_NEAR(CBitmapEngrave::LengthToDegrees(3.1415927, 1.0), 180.0, 1e-5);
}

}  // namespace
