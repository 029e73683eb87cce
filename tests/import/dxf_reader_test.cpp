// The DXF reader: entities and polylines into records of dxf.tmp, layer by layer, the box
// it keeps, and the drawings it refuses.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "import_fixture.h"
#include "platform/files.h"

namespace importtest {
namespace {

using import::ImportSegmentRecord;

// Feeds small drawings, built as text from single entities, to the converter and compares the
// records left in dxf.tmp with ones worked out by hand. Rec builds such an expected record: code 1
// is a line, 2 a clockwise arc and 3 a counter-clockwise arc, with i and j the way from the start
// point to the centre, left at zero for lines. The tests mostly go through a whole conversion;
// where one step matters, they call the converter's scan, layer collection and layer reading
// themselves, in that order. The later tests cover odd group codes, line endings, cut files and
// refusals.
ImportSegmentRecord Rec(int code, int layer, float x1, float y1, float x2, float y2, float i = 0.0f, float j = 0.0f) {
    ImportSegmentRecord r;
    r.code = code;
    r.layer = layer;
    r.startX = x1;
    r.startY = y1;
    r.endX = x2;
    r.endY = y2;
    r.i = i;
    r.j = j;
    return r;
}

// The entities are only the inside of the ENTITIES section, which Drawing wraps around them; the
// records are compared in the order of the work file.
struct ReadCase {
    const char* name;
    std::string entities;
    std::vector<ImportSegmentRecord> records;
};

class DxfReaderTest : public ImportTest {};

TEST_F(DxfReaderTest, EntitiesBecomeTheRecordsTheirGeometrySays) {
    // The expected values follow from the geometry. The circle starts at its right, (1 + 2, 1) =
    // (3, 1), ends there too, and its centre lies -2 in x from that point. A bulge is the tangent
    // of a quarter of the arc's angle, so 1 means 180 degrees, and its sign gives the direction.
    // It belongs to the segment that leaves its vertex, which is why the last vertex's bulge
    // shapes the closing segment: from (2, 0) back to (0, 0) with the centre at -1.
    const ReadCase cases[] = {
        {"circle of radius 2 at (1, 1): a full counter-clockwise turn from its right",
         Circle(1, 1, 2), {Rec(3, 0, 3, 1, 3, 1, -2, 0)}},
        {"arc 0 to 90 degrees about the origin", Arc(0, 0, 1, 0, 90), {Rec(3, 0, 1, 0, 0, 1, -1, 0)}},
        {"line", Line(1, 2, 3, 4), {Rec(1, 0, 1, 2, 3, 4)}},
        {"bulge 1: counter-clockwise half circle about (1, 0)",
         LwPolyline({{0, 0, 1.0f}, {2, 0}}, false), {Rec(3, 0, 0, 0, 2, 0, 1, 0)}},
        {"bulge -1: clockwise half circle about (1, 0)",
         LwPolyline({{0, 0, -1.0f}, {2, 0}}, false), {Rec(2, 0, 0, 0, 2, 0, 1, 0)}},
        {"bulge 1 on an old-style polyline", Polyline({{0, 0, 1.0f}, {2, 0}}, false), {Rec(3, 0, 0, 0, 2, 0, 1, 0)}},
        {"closed square: four lines, the last back to the first vertex",
         LwPolyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true),
         {Rec(1, 0, 0, 0, 1, 0), Rec(1, 0, 1, 0, 1, 1), Rec(1, 0, 1, 1, 0, 1), Rec(1, 0, 0, 1, 0, 0)}},
        {"closed old-style square", Polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true),
         {Rec(1, 0, 0, 0, 1, 0), Rec(1, 0, 1, 0, 1, 1), Rec(1, 0, 1, 1, 0, 1), Rec(1, 0, 0, 1, 0, 0)}},
        {"closing segment with the last vertex's bulge",
         LwPolyline({{0, 0}, {2, 0, 1.0f}}, true), {Rec(1, 0, 0, 0, 2, 0), Rec(3, 0, 2, 0, 0, 0, -1, 0)}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ConvertText(Drawing(c.entities), TwoAxisSettings()), 1);
        ExpectRecords(WorkRecords(), c.records);
    }
}

TEST_F(DxfReaderTest, ExtrusionMinusOneMirrorsPolylinesInXOnly) {
    // Here the extrusion (210, 220, 230) comes after the vertices it mirrors, so they cannot be
    // turned into records until the reader knows what follows them.
    const std::string lw = Pairs({{0, "LWPOLYLINE"}, {8, "0"}, {90, "2"}, {70, "0"}, {10, "1.0"}, {20, "0.5"},
                                  {10, "2.0"}, {20, "1.5"}, {210, "0.0"}, {220, "0.0"}, {230, "-1.0"}});
    // The old-style polyline gives its extrusion before the first VERTEX, so the two forms reach
    // the same mirroring by different ways.
    const std::string old = Pairs({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "0"}, {210, "0.0"}, {220, "0.0"},
                                   {230, "-1.0"}, {0, "VERTEX"}, {8, "0"}, {10, "3.0"}, {20, "1.0"}, {30, "0.0"},
                                   {0, "VERTEX"}, {8, "0"}, {10, "4.0"}, {20, "2.0"}, {30, "0.0"},
                                   {0, "SEQEND"}, {8, "0"}});
    ASSERT_EQ(ConvertText(Drawing(lw + old + Line(1, 1, 2, 2)), TwoAxisSettings()), 1);
    // Only x changes sign: (1, 0.5) becomes (-1, 0.5). The plain line has no extrusion and must
    // keep its x, which shows that the mirroring does not carry over from the polylines before it.
    ExpectRecords(WorkRecords(), {Rec(1, 0, -1, 0.5f, -2, 1.5f), Rec(1, 0, -3, 1, -4, 2), Rec(1, 0, 1, 1, 2, 2)});
}

// The reader takes a drawing in reads of growing size. Mirrored polylines behind comments
// of many lengths put the ends of reads at many places, some inside a polyline whose
// extrusion the reader looks ahead for, and one line is longer than any read; no record
// may change.
TEST_F(DxfReaderTest, WhereAReadOfTheFileEndsChangesNoRecord) {
    const std::string mirrored =
        Pairs({{0, "LWPOLYLINE"}, {8, "0"}, {90, "2"}, {70, "0"}, {10, "1.0"}, {20, "0.5"}, {10, "2.0"},
               {20, "1.5"}, {210, "0.0"}, {220, "0.0"}, {230, "-1.0"}}) +
        Pairs({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "0"}, {210, "0.0"}, {220, "0.0"}, {230, "-1.0"},
               {0, "VERTEX"}, {8, "0"}, {10, "3.0"}, {20, "1.0"}, {30, "0.0"}, {0, "VERTEX"}, {8, "0"},
               {10, "4.0"}, {20, "2.0"}, {30, "0.0"}, {0, "SEQEND"}, {8, "0"}}) +
        Line(1, 1, 2, 2);
    const std::vector<ImportSegmentRecord> once = {Rec(1, 0, -1, 0.5f, -2, 1.5f), Rec(1, 0, -3, 1, -4, 2),
                                                   Rec(1, 0, 1, 1, 2, 2)};
    // Enough copies for the comment lengths to run through their whole cycle many times; the
    // expected list grows to 4500 records.
    constexpr int kCopies = 1500;
    std::string entities;
    std::vector<ImportSegmentRecord> expected;
    for (int copy = 0; copy < kCopies; ++copy) {
        // The lengths go 0, 37, 74, 10 and so on. As 37 and 101 have no common factor, 101 copies
        // in a row take each length from 0 to 100 once, which shifts the text after them by ever
        // different amounts. The middle copy alone gets the 600000-character line.
        const std::size_t comment = copy == kCopies / 2 ? 600000 : static_cast<std::size_t>(copy * 37 % 101);
        entities += Pairs({{999, std::string(comment, 'c')}}) + mirrored;
        expected.insert(expected.end(), once.begin(), once.end());
    }
    ASSERT_EQ(ConvertText(Drawing(entities), TwoAxisSettings()), 1);
    ExpectRecords(WorkRecords(), expected);
}

TEST_F(DxfReaderTest, CircleWidensTheBoxByItsSamples) {
    ASSERT_EQ(ConvertText(Drawing(Circle(1, 1, 2)), TwoAxisSettings()), 1);
    // The circle's record starts and ends at (3, 1), so a box made from end points alone would be
    // a single point; the true extent is the centre 1 plus and minus the radius 2.
    const import::DrawingBox& box = converter_.Box();
    EXPECT_NEAR(box.minX, -1.0f, 1e-3f);
    EXPECT_NEAR(box.minY, -1.0f, 1e-3f);
    EXPECT_NEAR(box.maxX, 3.0f, 1e-3f);
    EXPECT_NEAR(box.maxY, 3.0f, 1e-3f);
}

TEST_F(DxfReaderTest, LayersComeOutInTheOrderFirstMetEachInFileOrder) {
    // The layers alternate B, A, B, A in the file. B is met first and gets number 0, so both its
    // lines come before A's line and circle, though A's line stands between them in the drawing.
    const std::string entities = Line(0, 0, 1, 0, "B") + Line(5, 5, 6, 6, "A") + Line(1, 0, 2, 0, "B") +
                                 Circle(0, 0, 1, "A");
    ASSERT_EQ(ConvertText(Drawing(entities), TwoAxisSettings()), 1);
    EXPECT_EQ(converter_.Layers(), (std::vector<std::string>{"B", "A"}));
    ExpectRecords(WorkRecords(), {Rec(1, 0, 0, 0, 1, 0), Rec(1, 0, 1, 0, 2, 0), Rec(1, 1, 5, 5, 6, 6),
                                  Rec(3, 1, 1, 0, 1, 0, -1, 0)});
}

// How often the reader's layer step opens `path`: the kernel's open events on the file
// (closes watched too, so that the events of two opens differ and are not merged).
int OpensDuringReadLayers(import::CDxfToGcode& converter, const std::string& path) {
    // Non-blocking, so that the read below returns -1 once the queue is empty and ends the loop; a
    // blocking one would wait for an event that never comes.
    const int watch = ::inotify_init1(IN_NONBLOCK);
    // The watch has to stand before the layer step runs, as inotify reports nothing that happened
    // earlier.
    if (watch < 0 || ::inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_CLOSE_NOWRITE) < 0) {
        ADD_FAILURE() << "no open events for " << path;
        return -1;
    }
    import::ImportProgress silent;
    EXPECT_TRUE(converter.ReadLayers(silent, path));
    int opens = 0;
    // The events are read in place through a cast, so the buffer needs the alignment of the event
    // structure.
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
            // Events vary in size: a fixed head and then len bytes of name. Stepping by the head
            // alone would land inside a name whenever there is one.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    return opens;
}

// One pass over the entities however many layers the drawing has; the records still come
// out grouped by layer in the order the layers were first met, each layer's polylines
// chained from their own first vertex.
TEST_F(DxfReaderTest, ReadsTheDrawingOnceWhateverItsLayers) {
    // Layer C appears at both ends of the drawing and A around B, so a single pass has to sort
    // records into layers as it goes. The two polylines on C also check that the second starts
    // from (7, 7) and is not joined to the first one's end.
    const std::string entities = LwPolyline({{0, 0}, {1, 0}, {1, 1}}, true, "C") + Line(5, 5, 6, 6, "A") +
                                 Polyline({{2, 0}, {3, 0, 1.0f}, {3, 2}}, false, "B") + Circle(0, 0, 1, "A") +
                                 LwPolyline({{7, 7}, {8, 7}}, false, "C");
    const std::string path = folder_.Write("LAYERS.DXF", Drawing(entities));
    // The steps are called one by one, since the scan and the layer collection also work on this
    // drawing and their opens must not be counted.
    ASSERT_EQ(converter_.PreScan(path), import::kPreScanOk);
    ASSERT_TRUE(converter_.CollectLayers(path));
    ASSERT_EQ(converter_.Layers(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(OpensDuringReadLayers(converter_, path), 1);
    // The half circle on B runs from (3, 0) to (3, 2) about (3, 1), so its offset is (0, 1). The
    // triangle on C is closed by the line from (1, 1) back to (0, 0).
    ExpectRecords(WorkRecords(), {Rec(1, 0, 0, 0, 1, 0), Rec(1, 0, 1, 0, 1, 1), Rec(1, 0, 1, 1, 0, 0),
                                  Rec(1, 0, 7, 7, 8, 7), Rec(1, 1, 5, 5, 6, 6), Rec(3, 1, 1, 0, 1, 0, -1, 0),
                                  Rec(1, 2, 2, 0, 3, 0), Rec(3, 2, 3, 0, 3, 2, 0, 1)});
    // The box spans all the layers: its lower corner comes from the circle on A, its upper one
    // from the second polyline on C.
    const import::DrawingBox& box = converter_.Box();
    EXPECT_NEAR(box.minX, -1.0f, 1e-3f);
    EXPECT_NEAR(box.minY, -1.0f, 1e-3f);
    EXPECT_NEAR(box.maxX, 8.0f, 1e-3f);
    EXPECT_NEAR(box.maxY, 7.0f, 1e-3f);
}

TEST_F(DxfReaderTest, EveryGroupEightCountsAsALayerWhereverItStands) {
    const std::string header = Pairs({{0, "SECTION"}, {2, "HEADER"}, {9, "$CLAYER"}, {8, "HEADERLAYER"},
                                      {0, "ENDSEC"}});
    ASSERT_EQ(ConvertText(header + Drawing(Line(0, 0, 1, 0, "WORK")), TwoAxisSettings()), 1);
    EXPECT_EQ(converter_.Layers(), (std::vector<std::string>{"HEADERLAYER", "WORK"}));
    // HEADERLAYER takes number 0 though no entity lies on it, so the line on WORK carries 1.
    // Skipping layers without entities would shift the numbers in the records.
    ExpectRecords(WorkRecords(), {Rec(1, 1, 0, 0, 1, 0)});
}

TEST_F(DxfReaderTest, LeftAlignedSeventyNeverClosesAndOneBlankEightIsNoLayerCode) {
    std::string square = Polyline({{0, 0}, {1, 0}, {1, 1}}, true);
    // Group codes are matched with their padding: \" 70\" is the flags code and \"70\" is not, so
    // the closed flag goes unseen and the three vertices give two lines, not three.
    square.replace(square.find(" 70\n"), 4, "70\n");
    ASSERT_EQ(ConvertText(Drawing(square), TwoAxisSettings()), 1);
    EXPECT_EQ(WorkRecords().size(), 2u) << "no closing segment";

    // The layer line " 8" is passed over: the entity takes the next "  8" it finds, the
    // following entity's layer, and so lands on that layer.
    std::string first = Line(0, 0, 1, 0, "ONE");
    // Replaces only the first match, the layer line of the entity itself.
    first.replace(first.find("  8\n"), 4, " 8\n");
    ASSERT_EQ(ConvertText(Drawing(first + Line(5, 5, 6, 6, "TWO")), TwoAxisSettings()), 1);
    EXPECT_EQ(converter_.Layers(), (std::vector<std::string>{"TWO"}));
}

TEST_F(DxfReaderTest, PolylineWhoseFirstVertexComesBeforeItsFlagsKeepsThatVertex) {
    // The only group 70 stands inside the first VERTEX, after its coordinates. If the reader
    // started collecting vertices only once it had the flags, (0, 0) would be lost and one record
    // would be left where two are expected.
    const std::string polyline = Pairs({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {0, "VERTEX"}, {8, "0"},
                                        {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {70, "0"}, {0, "VERTEX"},
                                        {8, "0"}, {10, "20.0"}, {20, "0.0"}, {30, "0.0"}, {0, "VERTEX"},
                                        {8, "0"}, {10, "20.0"}, {20, "5.0"}, {30, "0.0"}, {0, "SEQEND"}});
    ASSERT_EQ(ConvertText(Drawing(polyline), TwoAxisSettings()), 1);
    ExpectRecords(WorkRecords(), {Rec(1, 0, 0, 0, 20, 0), Rec(1, 0, 20, 0, 20, 5)});
}

TEST_F(DxfReaderTest, RecordsAreThirtySixLittleEndianBytes) {
    ASSERT_EQ(ConvertText(Drawing(Arc(0, 0, 1, 0, 90, "L")), TwoAxisSettings()), 1);
    const std::string bytes = testing_support::ReadAll(folder_ / "dxf.tmp");
    ASSERT_EQ(bytes.size(), 36u);
    const auto word = [&](int offset) {
        uint32_t value = 0;
        // Put together from the highest byte down, so the result is the same whatever the byte
        // order of the machine running the test.
        for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[offset + k]);
        return value;
    };
    EXPECT_EQ(word(0), 3u);
    EXPECT_EQ(word(4), 0u);
    EXPECT_EQ(word(8), 0u);
    EXPECT_EQ(word(12), 0x3F800000u) << "start x 1.0";
    EXPECT_EQ(word(28), 0xBF800000u) << "I -1.0";
}

TEST_F(DxfReaderTest, CrLfCopyGivesTheSameWorkFile) {
    const std::string drawing = Drawing(Line(0, 0, 1, 0, "A") + Arc(1, 1, 1, 270, 90, "B") +
                                        LwPolyline({{0, 0, 0.5f}, {3, 0}, {3, 3}}, true, "A") +
                                        Polyline({{5, 5}, {6, 5, -0.3f}, {6, 6}}, true, "B"));
    ASSERT_EQ(ConvertText(drawing, TwoAxisSettings()), 1);
    // Kept before the second conversion, which writes the same dxf.tmp again.
    const std::string lf = testing_support::ReadAll(folder_ / "dxf.tmp");
    std::string crlf;
    for (char c : drawing) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_EQ(ConvertText(crlf, TwoAxisSettings()), 1);
    EXPECT_EQ(testing_support::ReadAll(folder_ / "dxf.tmp"), lf);
    // Layer A gives one line and three polyline segments, B one arc and three segments: 8 records.
    // Without this check two empty work files would also count as equal.
    EXPECT_EQ(lf.size(), 36u * 8);
}

// Unlike ReadCase, the text is a whole file, since several refusals depend on what stands outside
// the ENTITIES section or on its absence.
struct RefusalCase {
    const char* name;
    std::string text;
    const char* message;
};

TEST_F(DxfReaderTest, RefusedDrawingsSayWhyAndWriteNoJob) {
    // The INSERT sits in a block definition ahead of a perfectly good ENTITIES section, and the
    // drawing is refused all the same.
    const std::string blocks = Pairs({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {0, "INSERT"},
                                      {8, "0"}, {0, "ENDBLK"}, {0, "ENDSEC"}});
    const RefusalCase cases[] = {
        {"INSERT inside BLOCKS", blocks + Drawing(Line(0, 0, 1, 0)), "Unsupported Command [INSERT] Found in DXF."},
        {"ELLIPSE after a SPLINE", Drawing(Pairs({{0, "SPLINE"}, {8, "0"}, {0, "ELLIPSE"}, {8, "0"}})),
         "Unsupported Command [ELLIPSE] Found in DXF."},
        {"binary", "AutoCAD Binary DXF\n", "Binary DXF Format Unsupported."},
        {"no ENTITIES", Pairs({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}, {0, "EOF"}}),
         "Unsupported DXF Format, No [ENTITIES] Found."},
        {"ENTITIES after EOF", Pairs({{0, "EOF"}, {2, "ENTITIES"}}), "Unsupported DXF Format, No [ENTITIES] Found."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = prompt_.Boxes().size();
        // A marker that must be gone afterwards: an empty string shows that the call did set the
        // job text and found none.
        std::string job = "unchanged";
        EXPECT_EQ(ConvertText(c.text, TwoAxisSettings(), &job), 0);
        EXPECT_EQ(job, "") << "no job file";
        // Asserted, not just expected, because back() on an empty list is undefined.
        ASSERT_EQ(prompt_.Boxes().size(), before + 1);
        EXPECT_EQ(prompt_.Boxes().back().text, c.message);
        EXPECT_EQ(prompt_.Boxes().back().caption, "Error");
        EXPECT_EQ(prompt_.Boxes().back().style.icon, platform::BoxIcon::Warning);
    }
    // The second case holds a SPLINE before its ELLIPSE, so the refusal has to come before any
    // spline is converted.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "_PART.DXF")) << "no converter was started";
}

TEST_F(DxfReaderTest, MissingDrawingAndPathWithALineBreakAreRefused) {
    EXPECT_EQ(converter_.Convert(nullptr, folder_ / "NONE.DXF", folder_ / "OUT.TAP", TwoAxisSettings()), 0);
    // This drawing exists and is valid; only its name is at fault. Written into a text file, the
    // name would break in two and leave \"G0 X99.DXF\" as a line of its own.
    const std::string odd = folder_.Write("A\nG0 X99.DXF", Drawing(Line(0, 0, 1, 0)));
    EXPECT_EQ(converter_.Convert(nullptr, odd, folder_ / "OUT.TAP", TwoAxisSettings()), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"File Not Found.", "File Not Found."}));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "OUT.TAP"));
}

TEST_F(DxfReaderTest, DrawingThatEndsInsideAnEntityKeepsWhatCameBefore) {
    // The second LINE stops after its first x, and neither ENDSEC nor EOF follows. The conversion
    // still succeeds, and no record is made up from the missing coordinates.
    const std::string cut = Pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + Line(0, 0, 1, 0) +
                            Pairs({{0, "LINE"}, {8, "0"}, {10, "5.0"}});
    ASSERT_EQ(ConvertText(cut, TwoAxisSettings()), 1);
    ExpectRecords(WorkRecords(), {Rec(1, 0, 0, 0, 1, 0)});
}

}  // namespace
}  // namespace importtest
