/*
 * Routes the Java record natives to the converter that fits the object's record tag. A native
 * builds a key if its call needs one and names its family; the shared helper then reads the tag
 * from the object, finds the tag's row in that family's table and calls the row's own converter or
 * the family's table-driven one. Delete can do without a converter and go straight to the host.
 * Two further natives fetch the path and file type of a graphic. Refusals and C++ exceptions alike
 * come back to Java as JNI_FALSE. The lookup tables are built on first use and then only read.
 */
#include "notexio/natives/record_dispatch.h"

#include <algorithm>
#include <initializer_list>
#include <array>
#include <span>
#include <vector>

#include "notexio/converters/detail_converters.h"
#include "notexio/converters/entry_detail_layouts.h"
#include "notexio/converters/other_record_layouts.h"
#include "notexio/converters/shape_converter.h"
#include "notexio/converters/smart_shape_converter.h"
#include "notexio/converters/text_converters.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/java_strings.h"
#include "notexio/plugin/host_forwarders.h"

namespace notexio {

namespace {

// Every kind the record natives accept, by family, with the Java class its
// converter expects. A row without a converter is a kind this library does
// not convert yet.
const RecordKind kOtherKinds[] = {
    {RecordTag('O', 2, 'B', 'R'), "BackwardRepeat"},
    {RecordTag('O', 2, 'D', 'S'), "DrumStaffData"},
    {RecordTag('O', 2, 'F', 'Y'), "DrumStaffData"},
    {RecordTag('O', 2, 'P', 'L'), "PlayInst"},
    {RecordTag('O', 2, 'S', 'S'), "StaffSystemSpec"},
    {RecordTag('S', 'O', 'S', 'S'), "StaffSystemSpec"},
    {RecordTag('O', 2, 'S', 'y'), "StaffStyleAssign"},
    {RecordTag('O', 2, 'X', 'I'), "MultimeasureRest"},
    {RecordTag('O', 2, 'p', 'T'), "PageText"},
    {RecordTag('O', 3, 'D', 'O'), "ShapeExpression"},
    {RecordTag('o', 't', 'D', 'O'), "ShapeExpression"},
    {RecordTag('O', 3, 'k', 'n'), "Kinetica"},
    {RecordTag('O', 3, 'p', 'g'), "OtherGraphic"},
    {RecordTag('O', 3, 's', 'g'), "OtherGraphic"},
    {RecordTag('O', 4, 'I', 'X'), "ArticulationDefinition"},
    {RecordTag('O', 5, 'f', 'g'), "FretGroup"},
    {RecordTag('O', 6, 'B', 'K'), "Bookmark"},
    {RecordTag('O', 6, 'f', 'I'), "FretInstrument"},
    {RecordTag('O', 7, 'f', 'I'), "FretInstrument"},
    {RecordTag('O', 8, 'f', 'I'), "FretInstrument"},
    {RecordTag('O', 9, 'f', 'I'), "FretInstrument"},
    {RecordTag('O', 6, 'l', 's'), "CustomLineDefinition"},
    {RecordTag('O', 7, 'S', 'x'), "SmartShape", SmartShapeConverter()},
    {RecordTag('O', 8, 'S', 'x'), "SmartShape", SmartShapeConverter()},
    {RecordTag('O', 8, 'S', 'Y'), "StaffStyle"},
    {RecordTag('O', 11, 'S', 'Y'), "StaffStyle"},
    {RecordTag('O', 13, 'f', 't'), "FretStyle"},
    {RecordTag('S', 'O', 'D', 'T'), "TextExpression", TextExpressionConverter()},
    {RecordTag('S', 'O', 'D', 'Y'), "ScoreExpression"},
    {RecordTag('o', 't', 'D', 'Y'), "ScoreExpression"},
    {RecordTag('S', 'O', 'E', 'S'), "EndingRepeat"},
    {RecordTag('S', 'O', 'I', 'S'), "StaffSpec"},
    {RecordTag('S', 'O', 'I', 'V'), "ChordSuffix"},
    {RecordTag('S', 'O', 'I', 'u'), "InstrumentUsed"},
    {RecordTag('S', 'O', 'M', 'C'), "MarkingCategory", nullptr, false, true},
    {RecordTag('S', 'O', 'M', 'N'), "MeasNumberRegion"},
    {RecordTag('S', 'O', 'M', 'S'), "MeasureSpec"},
    {RecordTag('S', 'O', 'P', 'S'), "PageSpec"},
    {RecordTag('S', 'O', 'R', 'S'), "TextRepeatStyle"},
    {RecordTag('S', 'O', 'R', 'U'), "TextRepeat"},
    {RecordTag('o', 't', 'R', 'U'), "TextRepeat"},
    {RecordTag('S', 'O', 'S', 'D'), "Shape", ShapeConverter(), true},
    {RecordTag('S', 'O', 'T', 'X'), "TextBlock"},
    {RecordTag('o', 'n', 'F', 'N'), "FontInfo"},
    {RecordTag('o', 's', 'D', 'L'), "OtherString"},
    {RecordTag('o', 's', 'D', 'c'), "OtherString"},
    {RecordTag('o', 's', 'E', 'T'), "OtherString"},
    {RecordTag('o', 's', 'R', 'T'), "OtherString"},
    {RecordTag('o', 's', 'o', 'c'), "OtherString"},
    {RecordTag('o', 't', 'A', 'B'), "OssiaBounds"},
    {RecordTag('o', 't', 'A', 'C'), "Tempo"},
    {RecordTag('o', 't', 'A', 'H'), "OssiaHeader"},
    {RecordTag('o', 't', 'A', 'M'), "OssiaMusic"},
    {RecordTag('o', 't', 'A', 'p'), "AcciAmount"},
    {RecordTag('o', 't', 'B', 'C'), "BeatChart"},
    {RecordTag('o', 't', 'B', 'I'), "SeparatePlacement"},
    {RecordTag('o', 't', 'D', 'I'), "SeparatePlacement"},
    {RecordTag('o', 't', 'E', 'I'), "SeparatePlacement"},
    {RecordTag('o', 't', 'L', 'I'), "SeparatePlacement"},
    {RecordTag('o', 't', 'R', 'I'), "SeparatePlacement"},
    {RecordTag('o', 't', 'C', 'E'), "ClefElement"},
    {RecordTag('o', 't', 'C', 'P'), "ChannelPlayData"},
    {RecordTag('o', 't', 'D', 'A'), "Allotment"},
    {RecordTag('o', 't', 'D', 'C'), "StaffList"},
    {RecordTag('o', 't', 'I', 'O'), "StaffList"},
    {RecordTag('o', 't', 'd', 'c'), "StaffList"},
    {RecordTag('o', 't', 'i', 'o'), "StaffList"},
    {RecordTag('o', 't', 'D', 'S'), "DrumStaffData2010"},
    {RecordTag('o', 't', 'F', 'Y'), "DrumStaffData2010"},
    {RecordTag('o', 't', 'D', 'e'), "TextExpEnclosure", TextExpressionEnclosureConverter()},
    {RecordTag('o', 't', 'D', 'i'), "PercussionNoteDef2010"},
    {RecordTag('o', 't', 'F', 'I'), "FieldInfo"},
    {RecordTag('o', 't', 'F', 'M'), "FreezeMeasures"},
    {RecordTag('o', 't', 'F', 'd'), "FileDesc"},
    {RecordTag('o', 't', 'F', 's'), "FrozenSplit"},
    {RecordTag('o', 't', 'I', 'K'), "ChordPlayback"},
    {RecordTag('o', 't', 'K', 'F'), "KeyFormat"},
    {RecordTag('o', 't', 'K', 'M'), "KeyMap"},
    {RecordTag('o', 't', 'M', 'P'), "StvPatch"},
    {RecordTag('o', 't', 'M', 'x'), "SmartShapeMeasMark", SmartShapeMeasureMarkConverter()},
    {RecordTag('o', 't', 'N', 'S'), "NamePos"},
    {RecordTag('o', 't', 'N', 'Y'), "NamePos"},
    {RecordTag('o', 't', 'N', 'y'), "NamePos"},
    {RecordTag('o', 't', 'n', 's'), "NamePos"},
    {RecordTag('o', 't', 'O', 'C'), "InstDefinition"},
    {RecordTag('o', 't', 'O', 'p'), "AcciOrder"},
    {RecordTag('o', 't', 'P', 'D'), "PlayDump"},
    {RecordTag('o', 't', 'P', 'd'), "PlayDump"},
    {RecordTag('o', 't', 'P', 'M'), "PageOssiaAssign"},
    {RecordTag('o', 't', 'R', 'x'), "RepeatEnclosure"},
    {RecordTag('o', 't', 'T', 'L'), "CompositeTimeLower"},
    {RecordTag('o', 't', 'T', 'U'), "CompositeTimeUpper"},
    {RecordTag('o', 't', 'T', 'p'), "ToneCenter"},
    {RecordTag('o', 't', 'X', 'L'), "ExecutableShapeSamples"},
    {RecordTag('o', 't', 'X', 'S'), "ExecutableShapeDef"},
    {RecordTag('o', 't', 'p', 'D'), "PartDef"},
    {RecordTag('o', 't', 'p', 'd'), "PlaybackDataPrefs"},
};

// None of these rows names a converter of its own, so what can be created, loaded or saved depends
// on FindDetailKindSpec knowing the tag. Case counts in a tag: 'C', 'L' and 'C', 'l' are two rows,
// even though both use Baseline. Some tags end in plain byte values instead of letters. Rows may
// stand in any order because they are sorted before a search, but a tag must appear once within
// the family, or the search would reach just one of its rows.
const RecordKind kDetailKinds[] = {
    {RecordTag('D', 2, 'F', 'L'), "MeasureFloat"},
    {RecordTag('D', 3, 'C', 'x'), "CenterShape"},
    {RecordTag('D', 3, 'M', 'I'), "MeasNumberSeparate"},
    {RecordTag('D', 4, 'm', 'g'), "MeasGraphic"},
    {RecordTag('S', 'D', 'C', 'h'), "Chord2010"},
    {RecordTag('S', 'D', 'G', 'F'), "Gfhold"},
    {RecordTag('S', 'D', 'N', 'G'), "GroupSpec"},
    {RecordTag('d', 's', 'D', 'N'), "DetailString", nullptr, true},
    {RecordTag('d', 't', 'B', 'S'), "LyricBaseline"},
    {RecordTag('d', 't', 'B', 'c'), "LyricBaseline"},
    {RecordTag('d', 't', 'B', 's'), "LyricBaseline"},
    {RecordTag('d', 't', 'B', 'v'), "LyricBaseline"},
    {RecordTag('d', 't', 'b', 'c'), "LyricBaseline"},
    {RecordTag('d', 't', 'b', 'v'), "LyricBaseline"},
    {RecordTag('d', 't', 0x80, 0x00), "LyricBaseline"},
    {RecordTag('d', 't', 0x90, 0x00), "LyricBaseline"},
    {RecordTag('d', 't', 0xA0, 0x00), "LyricBaseline"},
    {RecordTag('d', 't', 'C', 'L'), "Baseline"},
    {RecordTag('d', 't', 'C', 'l'), "Baseline"},
    {RecordTag('d', 't', 'G', 'L'), "Baseline"},
    {RecordTag('d', 't', 'G', 'l'), "Baseline"},
    {RecordTag('d', 't', 'X', 'A'), "Baseline"},
    {RecordTag('d', 't', 'X', 'B'), "Baseline"},
    {RecordTag('d', 't', 'X', 'a'), "Baseline"},
    {RecordTag('d', 't', 'X', 'b'), "Baseline"},
    {RecordTag('d', 't', 'C', 'p'), "ClefOctave"},
    {RecordTag('d', 't', 'D', 'F'), "PercussionNoteDef"},
    {RecordTag('d', 't', 'L', 'P'), "StaffEnduction"},
    {RecordTag('d', 't', 'M', 'E'), "MidiExpression"},
    {RecordTag('d', 't', 'M', 'M'), "MeasOssiaAssign"},
    {RecordTag('d', 't', 'f', 'b'), "Fretboard"},
    {RecordTag('d', 't', 'h', 'C'), "LearnedChord"},
    {RecordTag('d', 't', 'm', 't'), "MeasureText"},
};

// As with the details, no row here names a converter, so FindEntryDetailKindSpec decides what can
// be converted. A tag listed here but unknown there is still found by FindRecordKind, yet create,
// load and save refuse it. Several tags may share one Java class, as the six Lyric rows do, which
// is why the tag and not the class picks the row.
const RecordKind kEntryDetailKinds[] = {
    {RecordTag('E', 2, 'A', 'h'), "AccidentalMods"},
    {RecordTag('E', 2, 'B', 'H'), "BeamMods"},
    {RecordTag('E', 2, 'B', 'L'), "BeamMods"},
    {RecordTag('E', 2, 'b', 'H'), "BeamMods"},
    {RecordTag('E', 2, 'b', 'L'), "BeamMods"},
    {RecordTag('E', 2, 'C', 'h'), "Chord"},
    {RecordTag('E', 2, 'c', 'n'), "NoteheadMods"},
    {RecordTag('e', 'd', 'C', 'N'), "NoteheadMods"},
    {RecordTag('E', 3, 'T', 'P'), "Tuplet"},
    {RecordTag('E', 3, 'T', 'e'), "TieMods"},
    {RecordTag('E', 3, 'T', 's'), "TieMods"},
    {RecordTag('S', 'd', 'c', 'H'), "Lyric"},
    {RecordTag('S', 'd', 's', 'E'), "Lyric"},
    {RecordTag('S', 'd', 'v', 'E'), "Lyric"},
    {RecordTag('e', 'd', 'c', 'h'), "Lyric"},
    {RecordTag('e', 'd', 's', 'e'), "Lyric"},
    {RecordTag('e', 'd', 'v', 'e'), "Lyric"},
    {RecordTag('e', 'd', 'A', 'S'), "Alter"},
    {RecordTag('e', 'd', 'C', 'D'), "CrossStaff"},
    {RecordTag('e', 'd', 'D', 'E'), "BeamExtMods"},
    {RecordTag('e', 'd', 'U', 'E'), "BeamExtMods"},
    {RecordTag('e', 'd', 'E', 'D'), "StaffExpression"},
    {RecordTag('e', 'd', 'E', 'x'), "SmartShapeEntMark"},
    {RecordTag('e', 'd', 'G', 'N'), "TablatureMods"},
    {RecordTag('e', 'd', 'I', 'M'), "ArticulationDetail"},
    {RecordTag('e', 'd', 'L', 'E'), "LyricEntryInfo"},
    {RecordTag('e', 'd', 'L', 'x'), "SmartShapeLyrMark"},
    {RecordTag('e', 'd', 'S', 'T'), "StemModsBase"},
    {RecordTag('e', 'd', 'S', 't'), "StemModsBase"},
    {RecordTag('e', 'd', 'S', 'U'), "CustomStemMods"},
    {RecordTag('e', 'd', 's', 'l'), "CustomStemMods"},
    {RecordTag('e', 'd', 'a', 'c'), "PerformanceData"},
    {RecordTag('e', 'd', 'd', 'o'), "DotMods"},
    {RecordTag('e', 'd', 'n', 'C'), "PercNoteCode"},
    {RecordTag('e', 'd', 's', 'B'), "SecondaryBeamBreakMods"},
    {RecordTag('e', 'd', 'u', 'b'), "BrokenBeamMods"},
};

// The span takes its length from the array, so a row added to a table is counted and searched
// without a size to update elsewhere. It views static storage and can be kept by callers.
std::span<const RecordKind> Kinds(RecordFamily family)
{
    switch (family) {
    case RecordFamily::Other:
        return kOtherKinds;
    case RecordFamily::Detail:
        return kDetailKinds;
    case RecordFamily::EntryDetail:
        break;
    }
    return kEntryDetailKinds;
}

// The family's rows by tag, sorted once so that a record call costs one
// binary search.
const std::vector<const RecordKind*>& SortedKinds(RecordFamily family)
{
    // The language runs this initializer once, even when several threads make the first call
    // together, and later calls only read the result. The vectors hold pointers to the rows, not
    // copies, so a pointer handed out by FindRecordKind stays good for as long as the static
    // tables do.
    static const auto sorted = [] {
        std::array<std::vector<const RecordKind*>, 3> tables;
        for (RecordFamily f : {RecordFamily::Other, RecordFamily::Detail, RecordFamily::EntryDetail}) {
            // The enumeration value is the index, here and in the return below: Other is 0, Detail
            // 1 and EntryDetail 2. A new family or a changed order of the enumeration needs the
            // array size and this loop to follow.
            auto& table = tables[size_t(f)];
            for (const RecordKind& kind : Kinds(f))
                table.push_back(&kind);
            // The order must be the one FindRecordKind searches by, plain ascending unsigned tags;
            // a different comparison here would make its binary search miss rows that exist.
            std::sort(table.begin(), table.end(),
                      [](const RecordKind* a, const RecordKind* b) { return a->tag < b->tag; });
        }
        return tables;
    }();
    return sorted[size_t(family)];
}

// A row's own converter, else the table-driven one for the other records or
// entry details it describes.
const RecordConverter* ConverterOf(RecordFamily family, const RecordKind* kind)
{
    // An unknown tag arrives as null from FindRecordKind, so callers can pass that result on
    // unchecked. In return, a converter that is not null tells them that the row is not null
    // either.
    if (!kind)
        return nullptr;
    // The row's own converter goes first, so a kind with one never reaches the table-driven
    // converter, even if a field table also described its tag.
    if (kind->converter)
        return kind->converter;
    // The family is tested along with the tag because each family has its own set of field tables.
    // A kind that is listed but has no entry in its set falls through all three tests and ends as
    // null, which create, load and save take as a refusal.
    if (family == RecordFamily::Other && FindOtherKindSpec(kind->tag))
        return TableRecordConverter();
    if (family == RecordFamily::EntryDetail && FindEntryDetailKindSpec(kind->tag))
        return EntryDetailTableConverter();
    if (family == RecordFamily::Detail && FindDetailKindSpec(kind->tag))
        return DetailTableConverter();
    return nullptr;
}

jboolean Answer(bool value)
{
    return value ? JNI_TRUE : JNI_FALSE;
}

// The key comes from the native's arguments and goes to the converter as it is; the object
// supplies the tag, which the Java side must therefore have set before the call. The null test
// comes first because reading the tag already needs an object.
jboolean Create(JNIEnv* env, jobject object, RecordFamily family, const RecordKey& key)
{
    try {
        if (!object)
            return JNI_FALSE;
        const uint32_t tag = ObjectTag(env, object, family);
        const RecordKind* kind = FindRecordKind(family, tag);
        const RecordConverter* converter = ConverterOf(family, kind);
        // Reading kind after the converter test is sound, since ConverterOf gives null for a null
        // row. The create entry is tested too, as a converter may leave out operations, and
        // refusesCreate bars single kinds whose converter could otherwise do it.
        if (!converter || !converter->create || kind->refusesCreate)
            return JNI_FALSE;
        return Answer(converter->create(env, object, tag, key));
    } catch (...) {
        // A C++ exception must not leave a native method and unwind into the Java VM, so whatever
        // a converter or lookup throws ends here as a plain failure.
        return JNI_FALSE;
    }
}

// Follows the same path as Create, with a direction added: 0 asks for the record under the key, -1
// for the one before it and 1 for the one after it. The key is read-only here, so bringing the
// found record's key into the object is left to the converter.
jboolean Load(JNIEnv* env, jobject object, RecordFamily family, const RecordKey& key, jint direction)
{
    try {
        if (!object)
            return JNI_FALSE;
        const uint32_t tag = ObjectTag(env, object, family);
        const RecordKind* kind = FindRecordKind(family, tag);
        const RecordConverter* converter = ConverterOf(family, kind);
        if (!converter || !converter->load)
            return JNI_FALSE;
        // For such a kind, a direction of -1 or 1 is turned away before the converter runs, and so
        // is a stray value such as 2. For other kinds the direction is passed on unchecked, and
        // LoadRecordBuffer refuses what it does not know if the converter uses it.
        if (kind->loadsByKeyOnly && direction != kLoadByKey)
            return JNI_FALSE;
        return Answer(converter->load(env, object, tag, key, direction));
    } catch (...) {
        return JNI_FALSE;
    }
}

// Takes no key, unlike Create and Load: the converter receives just the object and its tag, so the
// record to write has to be identified by the object's own fields.
jboolean Save(JNIEnv* env, jobject object, RecordFamily family)
{
    try {
        if (!object)
            return JNI_FALSE;
        const uint32_t tag = ObjectTag(env, object, family);
        const RecordConverter* converter = ConverterOf(family, FindRecordKind(family, tag));
        if (!converter || !converter->save)
            return JNI_FALSE;
        return Answer(converter->save(env, object, tag));
    } catch (...) {
        return JNI_FALSE;
    }
}

// The one operation here that works without a converter, because removing a record needs its key
// and tag but no buffer layout. A tag missing from the tables is therefore not refused as it is in
// the other three; the host's answer decides.
jboolean Delete(JNIEnv* env, jobject object, RecordFamily family)
{
    try {
        if (!object)
            return JNI_FALSE;
        const uint32_t tag = ObjectTag(env, object, family);
        const RecordConverter* converter = ConverterOf(family, FindRecordKind(family, tag));
        // A converter's own remove replaces the general deletion and is not followed by it, so it
        // has to do the whole job and report the result.
        if (converter && converter->remove)
            return Answer(converter->remove(env, object, tag));
        // DeleteRecord builds the key from the object's fields. The layout word is fixed to the
        // current one; the version the object asks for is not consulted.
        return Answer(DeleteRecord(env, object, family, tag, kCurrentLayout));
    } catch (...) {
        return JNI_FALSE;
    }
}

// The graphic's path and file type into the object's fields; the path
// buffer is cleared first, so a failed query gives an empty path.
jboolean GraphicPath(JNIEnv* env, jobject object, RecordFamily family, const char* className,
                     std::initializer_list<uint32_t> tags)
{
    try {
        if (!object)
            return JNI_FALSE;
        const uint32_t tag = ObjectTag(env, object, family);
        // The caller's list limits the call to the graphic tags of its class. An object of the
        // same family with another tag stops here, before the host is asked and before fields of
        // className are touched.
        if (std::find(tags.begin(), tags.end(), tag) == tags.end())
            return JNI_FALSE;
        const uint32_t version = ObjectVersion(env, object, family);
        // The object's version is reduced to one of two layout words for the host. Below
        // 0x0E000000 the call is refused; from there up to 0x0EFFFFFF the host gets 0x0E000000, so
        // 0x0E500000 is rounded down; from 0x0F000000 on it gets kCurrentLayout, 0x10000000.
        if (version < 0x0E000000)
            return JNI_FALSE;
        HostPath path{};
        int16_t fileType = 0;
        // The key is a local copy, and whatever the host does to it is not written back, so the
        // object keeps its key fields.
        RecordKey key = KeyFromObject(env, object, family);
        // The host's answer is not read. The path and file type start out cleared, so if the host
        // fills in nothing, the object receives an empty path and file type 0 and the native still
        // returns JNI_TRUE.
        SX_GetGraphicPath(path.data(), &fileType, key.data(), tag, version < 0x0F000000 ? 0x0E000000 : kCurrentLayout);
        // Forces an end on the text in case the host filled the whole buffer, so that the
        // conversion below cannot run past it; a path of full length loses its last unit.
        path.back() = '\0';
        jstring text = NewJavaStringFromPath(env, path);
        // Without a string neither field is set, so the object never ends up with a new file type
        // beside an old path.
        if (!text)
            return JNI_FALSE;
        // These two fields are looked up in the record's own class, while the key, tag and version
        // came from the family's base class. The object holds its own reference once the field is
        // set, so the local one can be dropped straight away.
        env->SetObjectField(object, CachedField(className, "filePath"), text);
        env->DeleteLocalRef(text);
        env->SetShortField(object, CachedField(className, "fileType"), fileType);
        return JNI_TRUE;
    } catch (...) {
        return JNI_FALSE;
    }
}

}  // namespace

// Both tags share the OtherGraphic class and so the same two result fields, which lets one call
// serve either of them.
jboolean JNICALL GetOtherGraphicPathNative(JNIEnv* env, jclass, jobject object)
{
    return GraphicPath(env, object, RecordFamily::Other, "OtherGraphic",
                       {RecordTag('O', 3, 'p', 'g'), RecordTag('O', 3, 's', 'g')});
}

jboolean JNICALL GetDetailGraphicPathNative(JNIEnv* env, jclass, jobject object)
{
    return GraphicPath(env, object, RecordFamily::Detail, "MeasGraphic", {RecordTag('D', 4, 'm', 'g')});
}

// lower_bound stops at the first row whose tag is not below the wanted one, so the tag there must
// still be compared. With tags 10, 20 and 30, a search for 20 finds its row, 25 stops at 30 and
// gives null, and 35 reaches the end, which has to be tested before the row is read. The search
// stays inside the given family.
const RecordKind* FindRecordKind(RecordFamily family, uint32_t tag)
{
    const auto& table = SortedKinds(family);
    auto found = std::lower_bound(table.begin(), table.end(), tag,
                                  [](const RecordKind* kind, uint32_t value) { return kind->tag < value; });
    return found != table.end() && (*found)->tag == tag ? *found : nullptr;
}

// Counts the listed rows, including those without a converter, so it is not the number of kinds
// that can be converted.
int32_t RecordKindCount(RecordFamily family)
{
    return int32_t(Kinds(family).size());
}

// The record number and incident are taken from the arguments, so the object's own key fields need
// not be set beforehand; its tag must be.
jboolean JNICALL CreateOtherNative(JNIEnv* env, jclass, jobject object, jshort cmper, jshort inci)
{
    return Create(env, object, RecordFamily::Other, RecordKey::Other(cmper, inci));
}

// With direction -1 or 1 the arguments name the starting point and not the record wanted.
jboolean JNICALL LoadOtherNative(JNIEnv* env, jclass, jobject object, jshort cmper, jshort inci, jint direction)
{
    return Load(env, object, RecordFamily::Other, RecordKey::Other(cmper, inci), direction);
}

// Has no key arguments, so after a change to the object's key fields a save addresses the record
// under the new key.
jboolean JNICALL SaveOtherNative(JNIEnv* env, jclass, jobject object)
{
    return Save(env, object, RecordFamily::Other);
}

jboolean JNICALL DeleteOtherNative(JNIEnv* env, jclass, jobject object)
{
    return Delete(env, object, RecordFamily::Other);
}

// A detail needs two 16-bit numbers before its incident, so the key uses three of its four words.
jboolean JNICALL CreateDetailNative(JNIEnv* env, jclass, jobject object, jshort cmper1, jshort cmper2, jshort inci)
{
    return Create(env, object, RecordFamily::Detail, RecordKey::Detail(cmper1, cmper2, inci));
}

jboolean JNICALL LoadDetailNative(JNIEnv* env, jclass, jobject object, jshort cmper1, jshort cmper2, jshort inci,
                                  jint direction)
{
    return Load(env, object, RecordFamily::Detail, RecordKey::Detail(cmper1, cmper2, inci), direction);
}

jboolean JNICALL SaveDetailNative(JNIEnv* env, jclass, jobject object)
{
    return Save(env, object, RecordFamily::Detail);
}

jboolean JNICALL DeleteDetailNative(JNIEnv* env, jclass, jobject object)
{
    return Delete(env, object, RecordFamily::Detail);
}

// The entry number keeps its full 32 bits, where the other families' numbers are 16-bit; the
// incident still sits in the third word, as in a detail key.
jboolean JNICALL CreateEntryDetailNative(JNIEnv* env, jclass, jobject object, jint entry, jshort inci)
{
    return Create(env, object, RecordFamily::EntryDetail, RecordKey::EntryDetail(entry, inci));
}

jboolean JNICALL LoadEntryDetailNative(JNIEnv* env, jclass, jobject object, jint entry, jshort inci,
                                       jint direction)
{
    return Load(env, object, RecordFamily::EntryDetail, RecordKey::EntryDetail(entry, inci), direction);
}

jboolean JNICALL SaveEntryDetailNative(JNIEnv* env, jclass, jobject object)
{
    return Save(env, object, RecordFamily::EntryDetail);
}

// The entry number and incident come from the object's fields unless the kind's converter brings
// its own remove, which then decides how to find the record.
jboolean JNICALL DeleteEntryDetailNative(JNIEnv* env, jclass, jobject object)
{
    return Delete(env, object, RecordFamily::EntryDetail);
}

}  // namespace notexio
