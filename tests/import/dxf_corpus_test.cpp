// Drawings written by others converted to jobs: the feed moves cover the box the facts
// give and are as long as the drawing's curves, the reader's work file holds the records
// it always held; drawings the reader cannot take are refused with their message.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>

#include "gcode_evaluator.h"
#include "import_fixture.h"

namespace importtest {
namespace {

// Runs real drawings through the converter and compares the outcome with a table of known facts.
// Each accepted drawing is tested twice over: once as a whole conversion, whose job is measured
// for length and extent, and once through the reader's steps alone, whose work file must match
// byte for byte. The first allows small tolerances because it judges geometry; the second allows
// none. A separate fixture feeds in drawings that must be turned down and checks the message box
// and the absence of a job.
constexpr char kCorpusFolder[] = MORVEX_SOURCE_DIR "/tests/testdata/corpus/dxf";

// The numbers can be checked against each other: a drawing with the box -1.5 to 1.5 and length
// 9.4248 is one circle of radius 1.5 (2 * pi * 1.5), and its work file is a single 36-byte record.
struct DrawingFacts {
    const char* file;
    double length;  // the facts' curve length
    double minX, minY, maxX, maxY;
    // dxf.tmp as the reader wrote it when it read the drawing once per layer: its size
    // and its FNV-1a hash.
    std::uintmax_t workBytes;
    std::uint64_t workHash;
};

const DrawingFacts kDrawings[] = {
    {"r12-dxf2gcode-DEMO.DXF", 2599.8121, 50.0, 25.0, 260.0, 185.0,
     3204, 914783056433508114ull},
    {"r2000-dxf2gcode-Polylinie-lwpolyline-bulges.dxf", 1657.0018, 21.8764, -133.1338, 288.1342, 185.0,
     540, 12165668503732499305ull},
    {"r2004-dxf2gcode-fraesen_test_02-polyline-bulges.dxf", 2250.1722, 178.086, 116.0785, 633.0932, 266.47,
     23076, 11197179721740333348ull},
    {"r2007-camotics-buildbotics_logo.dxf", 1400.1665, 0.0, 0.0, 73.7611, 73.6851,
     11592, 10211214678591076131ull},
    {"r12-ezdxf-trash_beyond_EOF.dxf", 9.4248, -1.5, -1.5, 1.5, 1.5,
     36, 8098882233542496055ull},
    {"r2000-dxf2gcode-Lueftergitter-splines.dxf", 909.851, -106.25, -149.75, -32.25, -75.75,
     124416, 9896730365876225297ull},
};

// Each byte is mixed in by exclusive or before the multiplication, which wraps modulo 2^64 by
// design; the order of the two is what makes this the 1a variant. An empty string gives the
// starting value.
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char ch : bytes) {
        // Through unsigned char, since a plain char of 0x80 or more may be negative and would flip
        // the upper 56 bits too.
        hash ^= static_cast<unsigned char>(ch);
        hash *= 1099511628211ull;
    }
    return hash;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DrawingFacts; without it a failure would show the parameter as raw bytes.
void PrintTo(const DrawingFacts& facts, std::ostream* os) { *os << facts.file; }

// GoogleTest takes only letters, digits and underscores in a parameter's name, and no two alike:
// files that differ only in punctuation would collide here.
std::string TestName(std::string name) {
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

class DxfCorpusTest : public ImportTest, public ::testing::WithParamInterface<DrawingFacts> {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        // Done for all drawings, with splines or not. copy_file throws when the program has not
        // been built, so the test stops here and not inside a conversion.
        std::filesystem::copy_file(MORVEX_BIN_DIR "/Curvemend", folder_ / "Curvemend");
    }
};

TEST_P(DxfCorpusTest, FeedMovesCoverTheDrawingsBoxAndLength) {
    const DrawingFacts& facts = GetParam();
    const std::string source = std::string(kCorpusFolder) + "/" + facts.file;
    ASSERT_TRUE(std::filesystem::exists(source)) << "corpus file missing from tests/testdata/corpus/dxf";
    const std::string drawing = folder_ / facts.file;
    // Copied once, outside the loop, because copy_file throws when its target already exists.
    std::filesystem::copy_file(source, drawing);
    for (int ordering : {0, 1}) {
        SCOPED_TRACE(ordering ? "ordering on" : "ordering off");
        import::ImportSettings settings = TwoAxisSettings();
        // Ordering may change the sequence of the cuts but not what is cut, so both runs are held
        // to the same facts.
        settings.smartOrdering = ordering;
        ASSERT_EQ(converter_.Convert(nullptr, drawing, folder_ / "OUT.TAP", settings), 1) << ::testing::PrintToString(BoxTexts());
        const FeedMeasure m = MeasureFeedMoves(testing_support::ReadAll(folder_ / "OUT.TAP"));
        ASSERT_TRUE(m.ok) << m.problem;
        // The tolerance grows with the drawing: 0.02 percent is about 0.52 on a length of 2599.8
        // and about 0.002 on 9.4248.
        EXPECT_NEAR(m.length, facts.length, facts.length * 0.0002);
        EXPECT_NEAR(m.minX, facts.minX, 0.02);
        EXPECT_NEAR(m.minY, facts.minY, 0.02);
        EXPECT_NEAR(m.maxX, facts.maxX, 0.02);
        EXPECT_NEAR(m.maxY, facts.maxY, 0.02);
    }
}

// The reader alone, as a conversion runs it: the work file before any step rewrites it.
TEST_P(DxfCorpusTest, TheWorkFileHoldsTheRecordsItAlwaysHeld) {
    const DrawingFacts& facts = GetParam();
    const std::string drawing = folder_ / facts.file;
    std::filesystem::copy_file(std::string(kCorpusFolder) + "/" + facts.file, drawing);
    import::ImportProgress silent;
    ASSERT_EQ(converter_.PreScan(drawing), import::kPreScanOk);
    // Stays the drawing itself unless there are splines; the two layer steps below must read the
    // same path.
    std::string read = drawing;
    if (converter_.HasSplines()) {
        ASSERT_TRUE(converter_.ConvertSplines(silent, drawing, read));
    }
    ASSERT_TRUE(converter_.CollectLayers(read));
    ASSERT_TRUE(converter_.ReadLayers(silent, read));
    const std::string work = testing_support::ReadAll(folder_ / "dxf.tmp");
    // Records are 36 bytes, so a size that is off by a multiple of 36 points to lost or added
    // records, while a right size with a wrong hash points to changed values.
    EXPECT_EQ(work.size(), facts.workBytes);
    EXPECT_EQ(Fnv1a(work), facts.workHash) << std::hex << Fnv1a(work);
}

INSTANTIATE_TEST_SUITE_P(Corpus, DxfCorpusTest, ::testing::ValuesIn(kDrawings),
                         [](const auto& info) { return TestName(info.param.file); });

class DxfCorpusRefusalTest : public ImportTest {};

TEST_F(DxfCorpusRefusalTest, InsertsAndEllipsesAreRefusedWithTheirMessage) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"r12-dxf2gcode-FLH-001-polyline-bulges.dxf", "Unsupported Command [INSERT] Found in DXF."},
        {"r12-dxf2gcode-fc_mounting_R12.dxf", "Unsupported Command [INSERT] Found in DXF."},
        {"r2013-dxf2gcode-fc_mounting.dxf", "Unsupported Command [INSERT] Found in DXF."},
        {"r12-skymakerolof-issue42-insert-dimension.dxf", "Unsupported Command [INSERT] Found in DXF."},
        {"r2007-skymakerolof-arrayed-holes-minsert.dxf", "Unsupported Command [INSERT] Found in DXF."},
        {"r2007-skymakerolof-circlesellipsesarcs.dxf", "Unsupported Command [ELLIPSE] Found in DXF."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string source = std::string(kCorpusFolder) + "/" + c.file;
        ASSERT_TRUE(std::filesystem::exists(source)) << "corpus file missing from tests/testdata/corpus/dxf";
        // Boxes pile up over the cases, which share one prompt and one converter, so each case
        // counts from where the last one ended.
        const size_t before = prompt_.Boxes().size();
        EXPECT_EQ(converter_.Convert(nullptr, source, folder_ / "OUT.TAP", TwoAxisSettings()), 0);
        ASSERT_EQ(prompt_.Boxes().size(), before + 1);
        EXPECT_EQ(prompt_.Boxes().back().text, c.message);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "OUT.TAP"));
    }
}

}  // namespace
}  // namespace importtest
