// Smart shapes and their measure marks through Pdk on the JDK's VM and the
// fake host: the shape's record in either generation is mapped onto the
// tree of objects the shape holds, filled in place; a tree with a part
// missing stores and reads nothing; the layout word picks tag, size and
// word whichever tag the object carries.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "record_test_objects.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/natives/record_contract.h"
#include "notexio/natives/record_dispatch.h"

namespace notexio_smart_shape_converters_test {
namespace {

using namespace notexio;
using notexio_fake_host::OtherKey;
using notexio_test::LongIn;
using notexio_test::WordIn;

constexpr uint32_t kNewerShape = RecordTag('O', 8, 'S', 'x');
constexpr uint32_t kOlderShape = RecordTag('O', 7, 'S', 'x');
constexpr uint32_t kMeasureMark = RecordTag('o', 't', 'M', 'x');

class SmartShapeConverters : public notexio_test::OtherRecordTest {
protected:
    static std::string Signature(const char* javaClass)
    {
        return std::string("L").append(kConverterPackage).append(javaClass).append(";");
    }
    void Hold(jobject holder, const char* name, const char* javaClass, jobject part)
    {
        env_->SetObjectField(holder, Id(holder, name, Signature(javaClass).c_str()), part);
    }
    jobject Part(jobject holder, const char* name, const char* javaClass)
    {
        return env_->GetObjectField(holder, Id(holder, name, Signature(javaClass).c_str()));
    }
    // The object holding the path's last field (holder fields separated by
    // dots), and that field's name.
    std::pair<jobject, std::string> Resolve(jobject shape, const std::string& path)
    {
        jobject holder = shape;
        std::string rest = path;
        for (size_t dot; (dot = rest.find('.')) != std::string::npos;) {
            const std::string name = rest.substr(0, dot);
            const char* partClass = name == "startTermSeg" || name == "endTermSeg" ? "SsTermSeg"
                                    : name == "endPt"                              ? "SsEndPt"
                                    : name == "ctlPtAdj" || name == "fullCtlPtAdj" ? "SsCtlPtAdj"
                                                                                   : "SsEndPtAdj";
            holder = Part(holder, name.c_str(), partClass);
            rest = rest.substr(dot + 1);
        }
        return {holder, rest};
    }
    // A shape with its whole tree of nested objects.
    jobject MakeShape(uint32_t tag, uint32_t version)
    {
        jobject shape = Make("SmartShape", tag, version);
        for (const char* segmentName : {"startTermSeg", "endTermSeg"}) {
            jobject segment = New("SsTermSeg");
            Hold(segment, "endPt", "SsEndPt", New("SsEndPt"));
            Hold(segment, "endPtAdj", "SsEndPtAdj", New("SsEndPtAdj"));
            Hold(segment, "ctlPtAdj", "SsCtlPtAdj", New("SsCtlPtAdj"));
            Hold(segment, "breakAdj", "SsEndPtAdj", New("SsEndPtAdj"));
            Hold(shape, segmentName, "SsTermSeg", segment);
        }
        Hold(shape, "fullCtlPtAdj", "SsCtlPtAdj", New("SsCtlPtAdj"));
        return shape;
    }
};

// Every field of the tree set to a value of its own, and where it lands.
struct Landing {
    const char* path;  // holder fields, then the field
    size_t at;
    bool wide;
};

const Landing kLandings[] = {
    {"shapeType", 0, false},
    {"flag", 2, true},
    {"startTermSeg.endPt.inst", 6, false},
    {"startTermSeg.endPt.meas", 8, false},
    {"startTermSeg.endPt.vduOrEntry", 10, true},
    {"startTermSeg.endPtAdj.xoffset", 14, false},
    {"startTermSeg.endPtAdj.yoffset", 16, false},
    {"startTermSeg.endPtAdj.flag", 18, false},
    {"startTermSeg.ctlPtAdj.x1offset", 20, false},
    {"startTermSeg.ctlPtAdj.flag", 28, false},
    {"startTermSeg.breakAdj.xoffset", 30, false},
    {"startTermSeg.breakAdj.flag", 34, false},
    {"endTermSeg.endPt.inst", 36, false},
    {"endTermSeg.endPt.vduOrEntry", 40, true},
    {"endTermSeg.ctlPtAdj.y2offset", 56, false},
    {"endTermSeg.breakAdj.yoffset", 62, false},
    {"endTermSeg.breakAdj.flag", 64, false},
    {"fullCtlPtAdj.x1offset", 66, false},
    {"fullCtlPtAdj.flag", 74, false},
    {"startNoteID", 76, false},
    {"flag2", 82, false},
};

const char* const kLyricFields[] = {"startLyricNum", "endLyricNum", "startLyricTag", "endLyricTag"};

int32_t ValueFor(size_t index, bool wide)
{
    return wide ? int32_t(70000 + index) : int32_t(index % 2 ? -int32_t(index + 1) : 0x100 + int32_t(index));
}

TEST_F(SmartShapeConverters, EveryFieldOfTheTreeLandsWhereItsLayoutPutsItAndComesBack)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    struct Case {
        uint32_t objectTag;
        uint32_t version;
        uint32_t tag;
        uint16_t size;
        uint32_t word;
    };
    const Case cases[] = {
        {kNewerShape, 0x09000000, kNewerShape, 92, 0x09000000},
        {kOlderShape, kCurrentLayout, kNewerShape, 92, 0x09000000},
        {kNewerShape, 0x08FFFFFF, kOlderShape, 84, 0x08000000},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.size);
        ASSERT_EQ(env_->PushLocalFrame(64), 0);
        Clear();
        host.createdKey = OtherKey(5, 1);
        jobject shape = MakeShape(test.objectTag, test.version);
        for (size_t i = 0; i < std::size(kLandings); ++i) {
            auto [holder, name] = Resolve(shape, kLandings[i].path);
            if (kLandings[i].wide)
                SetInt(holder, name.c_str(), ValueFor(i, true));
            else
                SetShort(holder, name.c_str(), jshort(ValueFor(i, false)));
        }
        for (size_t i = 0; i < std::size(kLyricFields); ++i)
            SetShort(shape, kLyricFields[i], jshort(40 + i));
        ASSERT_TRUE(Create(shape, 0, 0));
        EXPECT_EQ(Short(shape, "cmper"), 5);
        EXPECT_EQ(Short(shape, "inci"), 1);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].tag, test.tag);
        EXPECT_EQ(Calls()[0].size, test.size);
        EXPECT_EQ(Calls()[0].version, test.word);

        Stored(test.tag, 5, 1).assign(test.size, 0xEE);
        ASSERT_TRUE(Save(shape));
        const std::vector<uint8_t> record = Stored(test.tag, 5, 1);
        ASSERT_EQ(record.size(), test.size);
        for (size_t i = 0; i < std::size(kLandings); ++i) {
            if (kLandings[i].wide) {
                EXPECT_EQ(LongIn(record, kLandings[i].at), ValueFor(i, true)) << kLandings[i].path;
            } else {
                EXPECT_EQ(WordIn(record, kLandings[i].at), ValueFor(i, false)) << kLandings[i].path;
            }
        }
        if (test.size == 92) {
            for (size_t i = 0; i < std::size(kLyricFields); ++i) {
                EXPECT_EQ(WordIn(record, 84 + 2 * i), 40 + int(i)) << kLyricFields[i];
            }
        }

        jobject back = MakeShape(test.objectTag, test.version);
        for (const char* name : kLyricFields)
            SetShort(back, name, 9);
        ASSERT_TRUE(Load(back, 5, 1, kLoadByKey));
        for (size_t i = 0; i < std::size(kLandings); ++i) {
            auto [holder, name] = Resolve(back, kLandings[i].path);
            if (kLandings[i].wide) {
                EXPECT_EQ(Int(holder, name.c_str()), ValueFor(i, true)) << kLandings[i].path;
            } else {
                EXPECT_EQ(Short(holder, name.c_str()), ValueFor(i, false)) << kLandings[i].path;
            }
        }
        for (size_t i = 0; i < std::size(kLyricFields); ++i) {
            EXPECT_EQ(Short(back, kLyricFields[i]), test.size == 92 ? 40 + int(i) : 0) << kLyricFields[i];
        }
        EXPECT_EQ(Short(back, "cmper"), 5);
        for (const auto& call : Calls()) {
            EXPECT_EQ(call.tag, test.tag);
            EXPECT_EQ(call.size, test.size);
            EXPECT_EQ(call.version, test.word);
        }
        env_->PopLocalFrame(nullptr);
    }
}

TEST_F(SmartShapeConverters, AShapeWithAPartMissingStoresAndReadsNothing)
{
    ASSERT_TRUE(started_);
    struct Missing {
        const char* segment;  // null: the shape's own field
        const char* name;
        const char* javaClass;
    };
    const Missing cases[] = {
        {nullptr, "startTermSeg", "SsTermSeg"},
        {nullptr, "fullCtlPtAdj", "SsCtlPtAdj"},
        {"endTermSeg", "endPt", "SsEndPt"},
        {"startTermSeg", "breakAdj", "SsEndPtAdj"},
    };
    for (const Missing& test : cases) {
        SCOPED_TRACE(test.name);
        Clear();
        Stored(kNewerShape, 3, 0).assign(92, 0x11);
        jobject shape = MakeShape(kNewerShape, kCurrentLayout);
        SetShort(shape, "shapeType", 4);
        jobject holder = test.segment ? Part(shape, test.segment, "SsTermSeg") : shape;
        Hold(holder, test.name, test.javaClass, nullptr);
        EXPECT_FALSE(Create(shape, 3, 0));
        EXPECT_FALSE(Save(shape));
        EXPECT_FALSE(Load(shape, 3, 0, kLoadByKey));
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(Short(shape, "shapeType"), 4);
        EXPECT_EQ(Stored(kNewerShape, 3, 0), std::vector<uint8_t>(92, 0x11));
    }
}

TEST_F(SmartShapeConverters, AShapeIsDeletedUnderTheTagAndWordOfItsLayout)
{
    ASSERT_TRUE(started_);
    struct Case {
        uint32_t objectTag;
        uint32_t version;
        uint32_t tag;
        uint32_t word;
    };
    const Case cases[] = {
        {kNewerShape, 0x0A000000, kNewerShape, kCurrentLayout},
        {kOlderShape, 0x09000000, kNewerShape, kCurrentLayout},
        {kNewerShape, 0x08FFFFFF, kOlderShape, 0x08000000},
    };
    for (const Case& test : cases) {
        Clear();
        jobject shape = MakeShape(test.objectTag, test.version);
        SetShort(shape, "cmper", 12);
        Stored(test.tag, 12, 0).assign(10, 0);
        EXPECT_TRUE(Delete(shape));
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].tag, test.tag);
        EXPECT_EQ(Calls()[0].version, test.word);
        EXPECT_EQ(Calls()[0].key, OtherKey(12, 0));
    }
}

TEST_F(SmartShapeConverters, ALoadThatFindsNothingOrGoesAStrayWayLeavesTheTree)
{
    ASSERT_TRUE(started_);
    Clear();
    Stored(kNewerShape, 7, 0).assign(92, 0x22);
    jobject shape = MakeShape(kNewerShape, kCurrentLayout);
    SetShort(shape, "shapeType", 3);
    SetShort(shape, "cmper", 1);
    EXPECT_FALSE(Load(shape, 7, 0, 2));
    EXPECT_FALSE(Load(shape, 7, 0, kLoadNext));
    EXPECT_EQ(Short(shape, "shapeType"), 3);
    EXPECT_EQ(Short(shape, "cmper"), 1);
    EXPECT_TRUE(Load(shape, 8, 0, kLoadPrevious));
    EXPECT_EQ(Short(shape, "shapeType"), 0x2222);
    EXPECT_EQ(Short(shape, "cmper"), 7);
    // An object of another class under the shape's tag is refused.
    jobject mark = New("SmartShapeMeasMark");
    SetInt(mark, "tagValue", jint(kNewerShape));
    notexio_fake_host::Get().recordCalls.clear();
    EXPECT_FALSE(Load(mark, 7, 0, kLoadByKey));
    EXPECT_FALSE(Save(mark));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SmartShapeConverters, AMeasureMarkHoldsItsTwoShapesAndZerosInTheReservedWords)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    Clear();
    host.createdKey = OtherKey(2, 3);
    jobject mark = New("SmartShapeMeasMark");
    SetInt(mark, "tagValue", jint(kMeasureMark));
    SetInt(mark, "versionValue", 0x08000000);
    SetShort(mark, "shapeNum", 6);
    SetShort(mark, "centerShapeNum", -2);
    ASSERT_TRUE(Create(mark, 2, 0));
    EXPECT_EQ(Short(mark, "inci"), 3);
    Stored(kMeasureMark, 2, 3).assign(12, 0x33);
    ASSERT_TRUE(Save(mark));
    EXPECT_EQ(Stored(kMeasureMark, 2, 3), (std::vector<uint8_t>{6, 0, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
    jobject back = New("SmartShapeMeasMark");
    SetInt(back, "tagValue", jint(kMeasureMark));
    ASSERT_TRUE(Load(back, 2, 3, kLoadByKey));
    EXPECT_EQ(Short(back, "shapeNum"), 6);
    EXPECT_EQ(Short(back, "centerShapeNum"), -2);
    ASSERT_TRUE(Delete(back));
    for (const auto& call : Calls()) {
        EXPECT_EQ(call.tag, kMeasureMark);
        EXPECT_EQ(call.version, kCurrentLayout);
        if (call.operation != 'D') {
            EXPECT_EQ(call.size, 12u);
        }
    }
    EXPECT_EQ(Calls().back().operation, 'D');
}

}  // namespace
}  // namespace notexio_smart_shape_converters_test
