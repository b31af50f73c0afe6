#include "notexio/natives/prefs_natives.h"

#include <array>
#include <cstring>
#include <span>

#include "notexio/jvm/class_cache.h"
#include "notexio/natives/record_contract.h"
#include "notexio/plugin/host_forwarders.h"

namespace notexio {

namespace {

// How a Java field lies in the record: a word, a word read as true when
// not 0, a 32-bit field, one byte widened without sign, or a 32-bit field
// that the Java side holds in a short.
enum class FieldForm { Short, Bool, Int, Byte, IntInShort };

struct RecordField {
    const char* name;
    uint8_t offset;
    FieldForm form;
};

constexpr RecordField kChordPrefsFields[] = {
    {"chordStyle", 0, FieldForm::Byte},
    {"useSimpleChordSpelling", 1, FieldForm::Bool},
    {"defChordAlignment", 3, FieldForm::Short},
    {"sharpLift", 5, FieldForm::Short},
    {"flatLift", 7, FieldForm::Short},
    {"naturalLift", 9, FieldForm::Short},
};

constexpr RecordField kDefaultFontPrefsFields[] = {
    {"font", 0, FieldForm::Short},
    {"size", 2, FieldForm::Short},
    {"efx", 4, FieldForm::Short},
};

constexpr RecordField kGeneralPrefsFields[] = {
    {"xpandMins", 0, FieldForm::Short},
    {"noVoice2", 2, FieldForm::Bool},
    {"softEbeats", 4, FieldForm::Bool},
    {"tdialCap", 6, FieldForm::Bool},
    {"captureVelocity", 8, FieldForm::Bool},
    {"captureDurations", 10, FieldForm::Bool},
    {"mexprCap", 12, FieldForm::Bool},
    {"resolution", 14, FieldForm::Short},
    {"fqMode", 16, FieldForm::Short},
    {"notUsed", 18, FieldForm::Short},
    {"fqTemper", 20, FieldForm::Short},
    {"splitKeyNumber", 22, FieldForm::Short},
    {"allowPartialMeasures", 24, FieldForm::Bool},
    {"rebarStopFlags", 26, FieldForm::Short},
    {"rebeamOnRebar", 28, FieldForm::Bool},
    {"unitsOfMeasurement", 30, FieldForm::Short},
    {"undoEnabled", 32, FieldForm::IntInShort},
    {"rebarWhenTimeSigChanged", 36, FieldForm::Bool},
    {"pitchRepresentationType", 38, FieldForm::Short},
    {"pitchRepresentationValue", 40, FieldForm::Short},
    {"showDefaultStaffNames", 42, FieldForm::Bool},
    {"showDefaultGroupNames", 44, FieldForm::Bool},
    {"recalcSystems", 46, FieldForm::Bool},
    {"recalcMeasures", 48, FieldForm::Bool},
    {"recalcRetainFrozenMeasures", 50, FieldForm::Bool},
    {"recalcRespaceMeas", 52, FieldForm::Bool},
    {"recalcAuto", 54, FieldForm::Bool},
    {"useFloatQuantInEntryMover", 56, FieldForm::Bool},
    {"allowRedrawInterrupt", 58, FieldForm::Bool},
    {"redrawActiveWindowOnly", 60, FieldForm::Bool},
    {"dottedRestsAreLegal", 62, FieldForm::Bool},
};

constexpr RecordField kLayerPrefsFields[] = {
    {"restOffset", 0, FieldForm::Short},
    {"flag", 2, FieldForm::Short},
};

constexpr RecordField kMusicCharsPrefsFields[] = {
    {"symQuartHead", 0, FieldForm::Short},
    {"symHalfHead", 2, FieldForm::Short},
    {"symWholeHead", 4, FieldForm::Short},
    {"symDwholeHead", 6, FieldForm::Short},
    {"symOteRest", 8, FieldForm::Short},
    {"symSxRest", 10, FieldForm::Short},
    {"symTRest", 12, FieldForm::Short},
    {"symSRest", 14, FieldForm::Short},
    {"symERest", 16, FieldForm::Short},
    {"symQRest", 18, FieldForm::Short},
    {"symHRest", 20, FieldForm::Short},
    {"symWRest", 22, FieldForm::Short},
    {"symDwRest", 24, FieldForm::Short},
    {"symDefMeasRest", 26, FieldForm::Short},
    {"symFlgUp", 28, FieldForm::Short},
    {"symFlgDn", 30, FieldForm::Short},
    {"symFlg2Up", 32, FieldForm::Short},
    {"symFlg2Dn", 34, FieldForm::Short},
    {"symFlg16Up", 36, FieldForm::Short},
    {"symFlg16Dn", 38, FieldForm::Short},
    {"symFlgStUp", 40, FieldForm::Short},
    {"symFlgStDn", 42, FieldForm::Short},
    {"symNatural", 44, FieldForm::Short},
    {"symFlat", 46, FieldForm::Short},
    {"symSharp", 48, FieldForm::Short},
    {"symDblFlat", 50, FieldForm::Short},
    {"symDblSharp", 52, FieldForm::Short},
    {"symPNatural", 54, FieldForm::Short},
    {"symPFlat", 56, FieldForm::Short},
    {"symPSharp", 58, FieldForm::Short},
    {"symPDblFlat", 60, FieldForm::Short},
    {"symPDblSharp", 62, FieldForm::Short},
    {"symChordNatural", 64, FieldForm::Short},
    {"symChordFlat", 66, FieldForm::Short},
    {"symChordSharp", 68, FieldForm::Short},
    {"symChordDflat", 70, FieldForm::Short},
    {"symChordDsharp", 72, FieldForm::Short},
    {"symKeysigNatural", 74, FieldForm::Short},
    {"symKeysigFlat", 76, FieldForm::Short},
    {"symKeysigSharp", 78, FieldForm::Short},
    {"symKeysigDblFlat", 80, FieldForm::Short},
    {"symKeysigDblSharp", 82, FieldForm::Short},
    {"symSlashBar", 84, FieldForm::Short},
    {"symQuartSlash", 86, FieldForm::Short},
    {"symHalfSlash", 88, FieldForm::Short},
    {"symWholeSlash", 90, FieldForm::Short},
    {"symDwholeSlash", 92, FieldForm::Short},
    {"symOneBarRepeat", 94, FieldForm::Short},
    {"symTwoBarRepeat", 96, FieldForm::Short},
    {"symDot", 98, FieldForm::Short},
    {"symForRepDot", 100, FieldForm::Short},
    {"symPlusForTimeSig", 102, FieldForm::Short},
    {"defStemLift", 104, FieldForm::Int},
    {"drop8thRest", 108, FieldForm::Short},
    {"drop16thRest", 110, FieldForm::Short},
    {"drop32ndRest", 112, FieldForm::Short},
    {"drop64thRest", 114, FieldForm::Short},
    {"drop128thRest", 116, FieldForm::Short},
    {"flgUpHadj", 118, FieldForm::Short},
    {"flgDnHadj", 120, FieldForm::Short},
    {"flg2UpHadj", 122, FieldForm::Short},
    {"flg2DnHadj", 124, FieldForm::Short},
    {"flg16UpHadj", 126, FieldForm::Short},
    {"flg16DnHadj", 128, FieldForm::Short},
    {"flgStUpHadj", 130, FieldForm::Short},
    {"flgStDnHadj", 132, FieldForm::Short},
    {"flgUpVadj", 134, FieldForm::Short},
    {"flgDnVadj", 136, FieldForm::Short},
    {"flg2UpVadj", 138, FieldForm::Short},
    {"flg2DnVadj", 140, FieldForm::Short},
    {"flg16UpVadj", 142, FieldForm::Short},
    {"flg16DnVadj", 144, FieldForm::Short},
    {"flgStUpVadj", 146, FieldForm::Short},
    {"flgStDnVadj", 148, FieldForm::Short},
    {"uFlagSepar", 150, FieldForm::Short},
    {"uFlagExtra", 152, FieldForm::Short},
    {"quartSlashLift", 154, FieldForm::Short},
    {"quartSlashStemLift", 156, FieldForm::Short},
    {"halfSlashStemLift", 158, FieldForm::Short},
    {"twoMeasNumLift", 160, FieldForm::Short},
    {"straightFlags", 162, FieldForm::Bool},
};

constexpr RecordField kClefDefFields[] = {
    {"adjust", 0, FieldForm::Short},
    {"clefChar", 2, FieldForm::Short},
    {"clefYdisp", 4, FieldForm::Short},
    {"baseAdjust", 6, FieldForm::Short},
    {"shapeID", 8, FieldForm::Short},
    {"font", 10, FieldForm::Short},
    {"size", 12, FieldForm::Short},
    {"efx", 14, FieldForm::Short},
    {"flag", 16, FieldForm::Short},
};

constexpr RecordField kTupletPrefsFields[] = {
    {"tupNum", 0, FieldForm::Short},
    {"tupSymDur", 2, FieldForm::Short},
    {"refNum", 4, FieldForm::Short},
    {"refDur", 6, FieldForm::Short},
    {"tuplFlag", 8, FieldForm::Short},
    {"tupOffX", 10, FieldForm::Short},
    {"tupOffY", 12, FieldForm::Short},
    {"brackOffX", 14, FieldForm::Short},
    {"brackOffY", 16, FieldForm::Short},
    {"flag", 18, FieldForm::Short},
    {"leftHookLen", 20, FieldForm::Short},
    {"leftHookExt", 22, FieldForm::Short},
    {"rightHookLen", 24, FieldForm::Short},
    {"rightHookExt", 26, FieldForm::Short},
    {"slope", 28, FieldForm::Short},
};

struct PrefsKind {
    uint32_t tag;
    const char* javaClass;
    uint32_t size;
    std::span<const RecordField> fields;
};

constexpr uint32_t kTupletPrefsTag = 0x70665450;  // 'pfTP'
constexpr uint32_t kClefDefTag = 0x67626366;      // 'gbcf'
constexpr uint32_t kOldTupletLayout = 0x09000000;
constexpr uint32_t kTupletFlagVersion = 0x0A000000;
constexpr size_t kLargestRecord = 164;

const PrefsKind kPrefsKinds[] = {
    {0x70666370, "ChordPrefs", 11, kChordPrefsFields},
    {0x70666466, "DefaultFontPrefs", 6, kDefaultFontPrefsFields},
    {0x70666770, "GeneralPrefs", 64, kGeneralPrefsFields},
    {0x70664C41, "LayerPrefs", 4, kLayerPrefsFields},
    {0x70666D63, "MusicCharsPrefs", 164, kMusicCharsPrefsFields},
    {kTupletPrefsTag, "TupletPrefs", 30, kTupletPrefsFields},
};

const PrefsKind kClefDefKind = {kClefDefTag, "ClefDef", 18, kClefDefFields};

struct Fault {};

jfieldID Field(const char* className, const char* name)
{
    jfieldID field = CachedField(className, name);
    if (!field)
        throw Fault();
    return field;
}

const PrefsKind* FindPrefsKind(uint32_t tag)
{
    for (const PrefsKind& kind : kPrefsKinds) {
        if (kind.tag == tag)
            return &kind;
    }
    return nullptr;
}

// The tuplet preferences of an older layout hold `endEnt` where the current
// one holds `tuplFlag`: the field at offset 8 is named by the layout.
const char* FieldName(const PrefsKind& kind, const RecordField& field, bool oldTuplets)
{
    if (oldTuplets && kind.tag == kTupletPrefsTag && field.offset == 8)
        return "endEnt";
    return field.name;
}

void Fill(JNIEnv* env, jobject object, const PrefsKind& kind, const uint8_t* bytes, bool oldTuplets)
{
    for (const RecordField& field : kind.fields) {
        jfieldID id = Field(kind.javaClass, FieldName(kind, field, oldTuplets));
        const uint8_t* at = bytes + field.offset;
        int16_t word = 0;
        int32_t wide = 0;
        switch (field.form) {
        case FieldForm::Short:
            std::memcpy(&word, at, 2);
            env->SetShortField(object, id, word);
            break;
        case FieldForm::Bool:
            std::memcpy(&word, at, 2);
            env->SetBooleanField(object, id, word != 0 ? JNI_TRUE : JNI_FALSE);
            break;
        case FieldForm::Int:
            std::memcpy(&wide, at, 4);
            env->SetIntField(object, id, wide);
            break;
        case FieldForm::Byte:
            env->SetShortField(object, id, jshort(*at));
            break;
        case FieldForm::IntInShort:
            std::memcpy(&wide, at, 4);
            env->SetShortField(object, id, jshort(int16_t(wide & 0xFFFF)));
            break;
        }
    }
    if (kind.tag == kTupletPrefsTag)
        env->SetShortField(object, Field(kind.javaClass, oldTuplets ? "tuplFlag" : "endEnt"), 0);
}

void Store(JNIEnv* env, jobject object, const PrefsKind& kind, uint8_t* bytes, bool oldTuplets)
{
    for (const RecordField& field : kind.fields) {
        jfieldID id = Field(kind.javaClass, FieldName(kind, field, oldTuplets));
        uint8_t* at = bytes + field.offset;
        int16_t word = 0;
        int32_t wide = 0;
        switch (field.form) {
        case FieldForm::Short:
            word = env->GetShortField(object, id);
            std::memcpy(at, &word, 2);
            break;
        case FieldForm::Bool:
            word = env->GetBooleanField(object, id) ? 1 : 0;
            std::memcpy(at, &word, 2);
            break;
        case FieldForm::Int:
            wide = env->GetIntField(object, id);
            std::memcpy(at, &wide, 4);
            break;
        case FieldForm::Byte:
            *at = uint8_t(env->GetShortField(object, id) & 0xFF);
            break;
        case FieldForm::IntInShort:
            wide = env->GetShortField(object, id);
            std::memcpy(at, &wide, 4);
            break;
        }
    }
}

bool IsOldTupletLayout(JNIEnv* env, jobject object, const PrefsKind& kind)
{
    return kind.tag == kTupletPrefsTag && uint32_t(env->GetIntField(object, Field("Prefs", "versionValue"))) <
                                               kTupletFlagVersion;
}

bool Load(JNIEnv* env, jobject object, const PrefsKind& kind, const char* numberField, jshort number)
{
    const bool oldTuplets = IsOldTupletLayout(env, object, kind);
    std::array<uint8_t, kLargestRecord> record{};
    RecordKey key = RecordKey::Other(number, 0);
    uint32_t size = kind.size;
    if (SX_LoadEData(kind.tag, key.data(), record.data(), &size, oldTuplets ? kOldTupletLayout : kCurrentLayout) == 0)
        return false;
    Fill(env, object, kind, record.data(), oldTuplets);
    env->SetShortField(object, Field(kind.tag == kClefDefTag ? "Globals" : "Prefs", numberField), jshort(key.Word(0)));
    return true;
}

bool Save(JNIEnv* env, jobject object, const PrefsKind& kind, const char* numberField)
{
    const bool oldTuplets = IsOldTupletLayout(env, object, kind);
    std::array<uint8_t, kLargestRecord> record{};
    Store(env, object, kind, record.data(), oldTuplets);
    RecordKey key = RecordKey::Other(
        env->GetShortField(object, Field(kind.tag == kClefDefTag ? "Globals" : "Prefs", numberField)), 0);
    return SX_SaveEData(kind.tag, key.data(), record.data(), kind.size,
                        oldTuplets ? kOldTupletLayout : kCurrentLayout) != 0;
}

uint32_t TagOf(JNIEnv* env, jobject object, const char* base)
{
    return uint32_t(env->GetIntField(object, Field(base, "tagValue")));
}

}  // namespace

jboolean JNICALL LoadPrefsNative(JNIEnv* env, jclass, jobject prefs, jshort number)
{
    try {
        const PrefsKind* kind = prefs ? FindPrefsKind(TagOf(env, prefs, "Prefs")) : nullptr;
        return kind && Load(env, prefs, *kind, "prefNumber", number) ? JNI_TRUE : JNI_FALSE;
    } catch (...) {
        return JNI_FALSE;
    }
}

jboolean JNICALL SavePrefsNative(JNIEnv* env, jclass, jobject prefs)
{
    try {
        const PrefsKind* kind = prefs ? FindPrefsKind(TagOf(env, prefs, "Prefs")) : nullptr;
        return kind && Save(env, prefs, *kind, "prefNumber") ? JNI_TRUE : JNI_FALSE;
    } catch (...) {
        return JNI_FALSE;
    }
}

jboolean JNICALL LoadGlobalsNative(JNIEnv* env, jclass, jobject globals, jshort number)
{
    try {
        if (!globals || TagOf(env, globals, "Globals") != kClefDefTag)
            return JNI_FALSE;
        return Load(env, globals, kClefDefKind, "globalsNumber", number) ? JNI_TRUE : JNI_FALSE;
    } catch (...) {
        return JNI_FALSE;
    }
}

jboolean JNICALL SaveGlobalsNative(JNIEnv* env, jclass, jobject globals)
{
    try {
        if (!globals || TagOf(env, globals, "Globals") != kClefDefTag)
            return JNI_FALSE;
        return Save(env, globals, kClefDefKind, "globalsNumber") ? JNI_TRUE : JNI_FALSE;
    } catch (...) {
        return JNI_FALSE;
    }
}

}  // namespace notexio
