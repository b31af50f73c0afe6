/*
 * Converts smart shapes and their measure marks between Java objects and fixed-size host records,
 * guided by tables of field rows. Creating or saving a shape first collects its nested objects,
 * then fills a zeroed record and hands it to the host; a load collects them too, reads the record
 * and spreads it over the same objects. The object's layout word picks one of two shape records,
 * which agree up to byte 84. A load writes the key back last, once the values are in place.
 */
#include "notexio/converters/smart_shape_converter.h"

#include <array>
#include <span>

#include "notexio/converters/other_record_layouts.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/natives/record_contract.h"

namespace notexio {

namespace {

using enum FieldCarry;

constexpr RecordFamily kFamily = RecordFamily::Other;

// The shape's own fields; the older record ends at `flag2`, and a load from
// it sets the four lyric fields to 0.
constexpr std::array<FieldRow, 10> kShapeRows{{{"shapeType", Short, 0},
                                              {"flag", Int, 2},
                                              {"startNoteID", Short, 76},
                                              {"endNoteID", Short, 78},
                                              {"ssLineStyleID", Short, 80},
                                              {"flag2", Short, 82},
                                              {"startLyricNum", Short, 84},
                                              {"endLyricNum", Short, 86},
                                              {"startLyricTag", Short, 88},
                                              {"endLyricTag", Short, 90}}};
// The first six fields keep their offsets from the newer rows. The ZeroShort rows have no place in
// the 84-byte record, so their 0 is not a position in it.
constexpr std::array<FieldRow, 10> kOlderShapeRows{{{"shapeType", Short, 0},
                                                   {"flag", Int, 2},
                                                   {"startNoteID", Short, 76},
                                                   {"endNoteID", Short, 78},
                                                   {"ssLineStyleID", Short, 80},
                                                   {"flag2", Short, 82},
                                                   {"startLyricNum", ZeroShort, 0},
                                                   {"endLyricNum", ZeroShort, 0},
                                                   {"startLyricTag", ZeroShort, 0},
                                                   {"endLyricTag", ZeroShort, 0}}};
// The nested objects' rows, at offsets from where each sits in the record.
constexpr std::array<FieldRow, 3> kEndPointRows{{{"inst", Short, 0}, {"meas", Short, 2}, {"vduOrEntry", Int, 4}}};
constexpr std::array<FieldRow, 3> kEndPointAdjustRows{
    {{"xoffset", Short, 0}, {"yoffset", Short, 2}, {"flag", Short, 4}}};
// Five words, ten bytes. They serve the control-point adjustment of both segments and the shape's
// own, so a changed offset moves values in three places of the record.
constexpr std::array<FieldRow, 5> kControlPointAdjustRows{{{"x1offset", Short, 0},
                                                          {"y1offset", Short, 2},
                                                          {"x2offset", Short, 4},
                                                          {"y2offset", Short, 6},
                                                          {"flag", Short, 8}}};

// Where the parts of the record sit: the two terminator segments, and
// within a segment its end point and adjustments; the shape's own
// control-point adjustment.
constexpr std::array<uint16_t, 2> kSegmentAt{6, 36};
// The four parts fill a segment's 30 bytes without a gap: end point 0 to 7, its adjustment 8 to
// 13, control points 14 to 23, break adjustment 24 to 29.
constexpr uint16_t kEndPointAt = 0;
constexpr uint16_t kEndPointAdjustAt = 8;
constexpr uint16_t kSegmentControlAt = 14;
constexpr uint16_t kBreakAdjustAt = 24;
// The second segment ends at 36 + 30 = 66, and the ten bytes from here lead up to startNoteID at
// 76.
constexpr uint16_t kShapeControlAt = 66;

struct ShapeLayout {
    uint32_t from;  // the lowest layout word (unsigned) that selects it
    uint32_t tag;
    uint16_t size;
    uint32_t version;        // create, load and save
    uint32_t deleteVersion;  // delete
    std::span<const FieldRow> rows;
};

// Sizes the buffer for both layouts, so it must not be smaller than any size in kShapeLayouts; an
// older record uses the first 84 of the 92 bytes.
constexpr uint16_t kLargestShapeRecord = 92;
// Rows must run from the highest threshold to the lowest, because the search takes the first that
// fits: with the 0 row first, the 92-byte form would never be chosen.
const ShapeLayout kShapeLayouts[] = {
    {0x09000000, RecordTag('O', 8, 'S', 'x'), 92, 0x09000000, kCurrentLayout, kShapeRows},
    {0, RecordTag('O', 7, 'S', 'x'), 84, 0x08000000, 0x08000000, kOlderShapeRows},
};

// Returns the first layout whose threshold the object's layout word reaches. A word of 0x08000005
// misses 0x09000000 and gets the 84-byte form; 0x09000000 itself gets the 92-byte one. The last
// threshold is 0, so the loop finds a row for every word.
const ShapeLayout& SelectShapeLayout(JNIEnv* env, jobject object)
{
    const uint32_t version = ObjectVersion(env, object, kFamily);
    for (const ShapeLayout& layout : kShapeLayouts) {
        if (version >= layout.from)
            return layout;
    }
    return kShapeLayouts[std::size(kShapeLayouts) - 1];
}

// The local references of one call, all released when it ends.
class LocalFrame {
public:
    // PushLocalFrame answers 0 on success. Sixteen slots cover the eleven references GatherTree
    // takes: two segments, four parts of each and the shape's own adjustment.
    explicit LocalFrame(JNIEnv* env) : env_(env), pushed_(env->PushLocalFrame(16) == 0) {}
    ~LocalFrame()
    {
        // A pop without a matching push would drop the caller's frame, so a failed push leaves
        // nothing to undo. The null argument carries no reference out of the frame.
        if (pushed_)
            env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool pushed() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

struct Segment {
    jobject endPoint = nullptr;
    jobject endPointAdjust = nullptr;
    jobject controlAdjust = nullptr;
    jobject breakAdjust = nullptr;
};

// Holds local references, which are valid until the LocalFrame around them ends; a tree must not
// outlive its frame.
struct ShapeTree {
    std::array<Segment, 2> segments;
    jobject control = nullptr;
};

// The nested objects the shape holds; false when one is missing, before
// anything is read or stored.
bool GatherTree(JNIEnv* env, jobject shape, ShapeTree& tree)
{
    const auto field = [&](jobject holder, const char* javaClass, const char* name) {
        return env->GetObjectField(holder, CachedField(javaClass, name));
    };
    const char* const segmentFields[] = {"startTermSeg", "endTermSeg"};
    for (size_t i = 0; i < tree.segments.size(); ++i) {
        jobject segment = field(shape, "SmartShape", segmentFields[i]);
        if (!segment)
            return false;
        Segment& parts = tree.segments[i];
        parts.endPoint = field(segment, "SsTermSeg", "endPt");
        parts.endPointAdjust = field(segment, "SsTermSeg", "endPtAdj");
        parts.controlAdjust = field(segment, "SsTermSeg", "ctlPtAdj");
        parts.breakAdjust = field(segment, "SsTermSeg", "breakAdj");
        if (!parts.endPoint || !parts.endPointAdjust || !parts.controlAdjust || !parts.breakAdjust)
            return false;
    }
    tree.control = field(shape, "SmartShape", "fullCtlPtAdj");
    return tree.control != nullptr && !env->ExceptionCheck();
}

// One nested object and where its rows sit.
struct Part {
    jobject object;
    const char* javaClass;
    std::span<const FieldRow> rows;
    uint16_t at;
};

// Flattens the tree into nine entries, four for each segment and one for the shape, so that
// filling and reading share one list of offsets. The control-point adjustment of endTermSeg lands
// at 36 + 14 = 50, and its y1offset at 52.
std::array<Part, 9> PartsOf(const ShapeTree& tree)
{
    std::array<Part, 9> parts{};
    size_t n = 0;
    for (size_t i = 0; i < tree.segments.size(); ++i) {
        const Segment& segment = tree.segments[i];
        const uint16_t base = kSegmentAt[i];
        parts[n++] = {segment.endPoint, "SsEndPt", kEndPointRows, uint16_t(base + kEndPointAt)};
        parts[n++] = {segment.endPointAdjust, "SsEndPtAdj", kEndPointAdjustRows, uint16_t(base + kEndPointAdjustAt)};
        parts[n++] = {segment.controlAdjust, "SsCtlPtAdj", kControlPointAdjustRows,
                      uint16_t(base + kSegmentControlAt)};
        parts[n++] = {segment.breakAdjust, "SsEndPtAdj", kEndPointAdjustRows, uint16_t(base + kBreakAdjustAt)};
    }
    parts[n] = {tree.control, "SsCtlPtAdj", kControlPointAdjustRows, kShapeControlAt};
    return parts;
}

// A false return can leave the record partly filled, so callers must drop it.
bool FillShapeRecord(JNIEnv* env, jobject shape, const ShapeLayout& layout, const ShapeTree& tree, uint8_t* record)
{
    if (!FillRecordFromObject(env, shape, "SmartShape", layout.rows, record))
        return false;
    for (const Part& part : PartsOf(tree)) {
        if (!FillRecordFromObject(env, part.object, part.javaClass, part.rows, record + part.at))
            return false;
    }
    return true;
}

// Reverse of FillShapeRecord over the same parts. There is no rollback: when a part fails, the
// fields set before it keep their new values.
bool FillShapeObject(JNIEnv* env, jobject shape, const ShapeLayout& layout, const ShapeTree& tree,
                     const uint8_t* record)
{
    if (!FillObjectFromRecord(env, shape, "SmartShape", layout.rows, record))
        return false;
    for (const Part& part : PartsOf(tree)) {
        if (!FillObjectFromRecord(env, part.object, part.javaClass, part.rows, record + part.at))
            return false;
    }
    return true;
}

// The record a create or save sends; false for an object of another class
// or a tree with a part missing.
bool ShapeRecordFromObject(JNIEnv* env, jobject object, const ShapeLayout& layout, uint8_t* record)
{
    if (!IsObjectOfClass(env, object, "SmartShape"))
        return false;
    LocalFrame frame(env);
    ShapeTree tree;
    // The order of the conditions matters: no reference is taken without a frame, and no row is
    // filled from an incomplete tree. The frame is popped on return, when the values are already
    // in the record's bytes.
    return frame.pushed() && GatherTree(env, object, tree) && FillShapeRecord(env, object, layout, tree, record);
}

bool CreateShape(JNIEnv* env, jobject object, uint32_t, const RecordKey& key)
{
    const ShapeLayout& layout = SelectShapeLayout(env, object);
    std::array<uint8_t, kLargestShapeRecord> record{};
    if (!ShapeRecordFromObject(env, object, layout, record.data()))
        return false;
    return CreateRecord(env, object, kFamily, layout.tag, key, record.data(), layout.size, layout.version);
}

bool LoadShape(JNIEnv* env, jobject object, uint32_t, const RecordKey& key, int32_t direction)
{
    if (!IsObjectOfClass(env, object, "SmartShape"))
        return false;
    LocalFrame frame(env);
    ShapeTree tree;
    // Gathering comes before the host call, so an incomplete shape changes nothing. The frame
    // stays open until the values are stored, as the tree's references depend on it.
    if (!frame.pushed() || !GatherTree(env, object, tree))
        return false;
    const ShapeLayout& layout = SelectShapeLayout(env, object);
    std::array<uint8_t, kLargestShapeRecord> record{};
    // The given key is constant, so the load works on a copy, and that copy is what goes back to
    // the object.
    RecordKey found = key;
    if (!LoadRecordBuffer(layout.tag, found, direction, record.data(), layout.size, layout.version))
        return false;
    if (!FillShapeObject(env, object, layout, tree, record.data()))
        return false;
    WriteKeyToObject(env, object, kFamily, found);
    return true;
}

bool SaveShape(JNIEnv* env, jobject object, uint32_t)
{
    const ShapeLayout& layout = SelectShapeLayout(env, object);
    std::array<uint8_t, kLargestShapeRecord> record{};
    if (!ShapeRecordFromObject(env, object, layout, record.data()))
        return false;
    return SaveRecord(env, object, kFamily, layout.tag, record.data(), layout.size, layout.version);
}

// Whichever tag the object carries, the layout word picks the record.
bool DeleteShape(JNIEnv* env, jobject object, uint32_t)
{
    if (!IsObjectOfClass(env, object, "SmartShape"))
        return false;
    const ShapeLayout& layout = SelectShapeLayout(env, object);
    // The newer layout deletes under kCurrentLayout although it is created, loaded and saved under
    // 0x09000000; the older one uses 0x08000000 throughout.
    return DeleteRecord(env, object, kFamily, layout.tag, layout.deleteVersion);
}

// The measure mark: two words and four reserved ones, in every host's one
// layout.
constexpr uint32_t kMeasureMarkTag = RecordTag('o', 't', 'M', 'x');
constexpr uint16_t kMeasureMarkSize = 12;
// Bytes 0 to 3 are mapped. The other eight leave as the zeros the buffer starts with, and a load
// ignores them.
constexpr std::array<FieldRow, 2> kMeasureMarkRows{{{"shapeNum", Short, 0}, {"centerShapeNum", Short, 2}}};
constexpr const char* kMeasureMarkClass = "SmartShapeMeasMark";

bool CreateMark(JNIEnv* env, jobject object, uint32_t, const RecordKey& key)
{
    if (!IsObjectOfClass(env, object, kMeasureMarkClass))
        return false;
    std::array<uint8_t, kMeasureMarkSize> record{};
    if (!FillRecordFromObject(env, object, kMeasureMarkClass, kMeasureMarkRows, record.data()))
        return false;
    return CreateRecord(env, object, kFamily, kMeasureMarkTag, key, record.data(), kMeasureMarkSize,
                        kCurrentLayout);
}

bool LoadMark(JNIEnv* env, jobject object, uint32_t, const RecordKey& key, int32_t direction)
{
    if (!IsObjectOfClass(env, object, kMeasureMarkClass))
        return false;
    std::array<uint8_t, kMeasureMarkSize> record{};
    RecordKey found = key;
    if (!LoadRecordBuffer(kMeasureMarkTag, found, direction, record.data(), kMeasureMarkSize, kCurrentLayout))
        return false;
    if (!FillObjectFromRecord(env, object, kMeasureMarkClass, kMeasureMarkRows, record.data()))
        return false;
    WriteKeyToObject(env, object, kFamily, found);
    return true;
}

bool SaveMark(JNIEnv* env, jobject object, uint32_t)
{
    if (!IsObjectOfClass(env, object, kMeasureMarkClass))
        return false;
    std::array<uint8_t, kMeasureMarkSize> record{};
    if (!FillRecordFromObject(env, object, kMeasureMarkClass, kMeasureMarkRows, record.data()))
        return false;
    return SaveRecord(env, object, kFamily, kMeasureMarkTag, record.data(), kMeasureMarkSize, kCurrentLayout);
}

const RecordConverter kShapeConverter{CreateShape, LoadShape, SaveShape, DeleteShape};
// Deleted by the generic delete.
const RecordConverter kMeasureMarkConverter{CreateMark, LoadMark, SaveMark, nullptr};

}  // namespace

// The converter is a constant with static storage, so the pointer stays valid and is not the
// caller's to free.
const RecordConverter* SmartShapeConverter()
{
    return &kShapeConverter;
}

const RecordConverter* SmartShapeMeasureMarkConverter()
{
    return &kMeasureMarkConverter;
}

}  // namespace notexio
