/*
 * Moves expression definitions between their stored records and the 17 words of ExprDefWords, and
 * reads or rewrites groups of those words as placements and playback settings. Text and shape
 * definitions share one local helper for loading and one for storing, told apart by the record
 * tag. A load lays what was read over the words already present, so the values a constructor
 * leaves matter when a record is missing or short. Setters change the words in memory, and storing
 * them takes a separate Save. Tempo definitions are announced through PlaybackDataChanged: for
 * text when saving, for shapes when the playback type is set.
 */
#include "velmar/records/expression_defs.h"

#include <cstddef>
#include <cstring>

#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/text_block.h"

namespace {

// Reads into a local copy first, so a failed read leaves the caller's words untouched. With 10
// bytes read, words 0 to 4 are replaced and words 5 to 16 keep their values.
bool LoadExprDefWords(uint16_t tag, uint16_t id, ExprDefWords& words)
{
    ExprDefWords stored;
    if (id == 0)
        return false;
    const int32_t read = LoadOtherArrayData(tag, id, 0, &stored, int32_t(sizeof stored), nullptr);
    if (read <= 0)
        return false;
    // A partial record keeps the words it does not reach.
    std::memcpy(&words, &stored, size_t(read < int32_t(sizeof stored) ? read : int32_t(sizeof stored)));
    return true;
}

bool StoreExprDefWords(uint16_t tag, uint16_t id, const ExprDefWords& words)
{
    if (id == 0)
        return false;
    return SaveOtherArrayData(tag, id, 0, &words, int32_t(sizeof words), true) > 0;
}

constexpr uint16_t kNewExprCategoryWord = kExprCategoryFonts | kExprCategoryPlacement | kExprMiscCategory;

// 0x1234 becomes 0x3412; the cast drops the bits that the left shift pushes above 16.
uint16_t SwapWordBytes(uint16_t word)
{
    return uint16_t((word >> 8) | (word << 8));
}

// Words 3..16 of two definitions.
bool ExprDefTailsEqual(const ExprDefWords& a, const ExprDefWords& b)
{
    return std::memcmp(&a.auxdata1, &b.auxdata1, sizeof(ExprDefWords) - offsetof(ExprDefWords, auxdata1)) == 0;
}

// Differing `value` words still name the same marking when they name equal
// targets: executable shapes, or percussion maps.
bool ExprValueTargetsEqual(const ExprDefWords& a, const ExprDefWords& b)
{
    if (a.value == b.value)
        return true;
    // Looking at a's flag alone is enough, because SameDefinition has already found the flag words
    // equal through ExprDefTailsEqual.
    if (a.flag & kExprRunsExecShape)
        return ExecShapesEqual(uint16_t(a.value), uint16_t(b.value));
    if (a.GetPlaybackType() == kExprPlayPercussionMap)
        return ExprPercussionMapsEqual(uint16_t(a.value), uint16_t(b.value));
    return false;
}

}  // namespace

void ExprDefWords::ApplyPlaybackSettings(const ExprPlaybackSettings& settings)
{
    // The old type is cleared before the new one is set, which leaves flag's other bits alone; a
    // type with bits outside the mask is cut to it.
    flag = uint16_t((flag & ~kExprPlaybackTypeMask) | (uint32_t(settings.type) & kExprPlaybackTypeMask));
    value = settings.value;
    auxdata1 = settings.auxdata;
    playPass = settings.pass;
    flag = settings.execShape ? uint16_t(flag | kExprRunsExecShape) : uint16_t(flag & ~kExprRunsExecShape);
    flag = settings.alternateUnit ? uint16_t(flag | kExprAlternateUnit) : uint16_t(flag & ~kExprAlternateUnit);
}

// Works in place, so a second call restores the original order. It relies on the struct being
// nothing but 16-bit words without padding.
void ExprDefWords::SwapBytes()
{
    uint16_t* words = reinterpret_cast<uint16_t*>(this);
    for (size_t i = 0; i < sizeof(ExprDefWords) / 2; ++i)
        words[i] = SwapWordBytes(words[i]);
}

// The vertical offsets come from the two noteYadjust words, which GetNotePlacement reads as well;
// the other four values have words of their own.
ExprPlacement GetPlacement(const ExprDefWords& d)
{
    ExprPlacement p;
    p.horizontalMode = d.measAlign;
    p.textAlignment = d.measExprAlign;
    p.horizontalOffset = d.measXadjust;
    p.verticalMode = d.vertMeasAlign;
    p.verticalOffset = d.noteYadjustBaseline;
    p.entryOffset = d.noteYadjustEntry;
    return p;
}

void SetPlacement(ExprDefWords& d, const ExprPlacement& p)
{
    d.measAlign = int16_t(p.horizontalMode);
    d.measExprAlign = int16_t(p.textAlignment);
    d.measXadjust = p.horizontalOffset;
    d.vertMeasAlign = int16_t(p.verticalMode);
    d.noteYadjustBaseline = p.verticalOffset;
    d.noteYadjustEntry = p.entryOffset;
}

ExprPlacement GetNotePlacement(const ExprDefWords& d)
{
    ExprPlacement p;
    p.horizontalMode = d.noteAlign;
    p.textAlignment = d.noteExprAlign;
    p.horizontalOffset = d.noteXadjust;
    p.verticalMode = d.vertNoteAlign;
    p.verticalOffset = d.noteYadjustBaseline;
    p.entryOffset = d.noteYadjustEntry;
    return p;
}

// Writes the same two noteYadjust words as SetPlacement, so whichever setter runs last decides the
// vertical offsets of both placements.
void SetNotePlacement(ExprDefWords& d, const ExprPlacement& p)
{
    d.noteAlign = int16_t(p.horizontalMode);
    d.noteExprAlign = int16_t(p.textAlignment);
    d.noteXadjust = p.horizontalOffset;
    d.vertNoteAlign = int16_t(p.verticalMode);
    d.noteYadjustBaseline = p.verticalOffset;
    d.noteYadjustEntry = p.entryOffset;
}

// The counterpart of ApplyPlaybackSettings; the two flag bits come out as 0 or 1.
void GetPlaybackInfo(const ExprDefWords& d, ExprPlaybackSettings& out)
{
    out.type = d.GetPlaybackType();
    out.value = d.value;
    out.auxdata = d.auxdata1;
    out.pass = d.playPass;
    out.execShape = (d.flag & kExprRunsExecShape) ? 1 : 0;
    out.alternateUnit = (d.flag & kExprAlternateUnit) ? 1 : 0;
}

// Modes 3, 9 and 14 give true; 7, 8 and 15 give false.
bool ExprModeIsBeatPositioned(int32_t mode)
{
    return mode == 3 || (mode >= 9 && mode <= 14);
}

bool ExprDefAffectsPlayback(const ExprDefWords& d)
{
    switch (d.GetPlaybackType()) {
    case kExprPlayTempo:
    case kExprPlayTempoA:
    case kExprPlayTempoB:
    case kExprPlayTempoC:
        return true;
    default:
        return false;
    }
}

// Different words still match when both resolve to the same map id; equal words skip the lookup.
bool ExprPercussionMapsEqual(uint16_t a, uint16_t b)
{
    return a == b || GetPercussionMapId(a) == GetPercussionMapId(b);
}

// Stricter than SameDefinition: two definitions with identical text in different text blocks are
// unequal here.
bool TextExprDefsEqual(const ExprDefWords& a, const ExprDefWords& b)
{
    return std::memcmp(&a, &b, sizeof(ExprDefWords)) == 0;
}

// ---- TextExprDef ----

TextExprDef::TextExprDef()
{
    category = kNewExprCategoryWord;
}

TextExprDef::TextExprDef(uint16_t id)
{
    TextExprDef::Load(id);
}

bool TextExprDef::Load(uint16_t id)
{
    return LoadExprDefWords(kTextExprDefTag, id, *this);
}

bool TextExprDef::Save(uint16_t id)
{
    if (!StoreExprDefWords(kTextExprDefTag, id, *this))
        return false;
    // Reached only after a successful store, so a failed save announces nothing.
    if (ExprDefAffectsPlayback(*this))
        PlaybackDataChanged(0, 0);
    return true;
}

// Turns stored values into the numbers shown: channel 0 reads 1, and pitch wheel 8192 reads 0
// while 0 reads -8192. A patch program of 127 reads 128, and the mask wraps 255 to 0. Without
// `percussion` a map word is returned as stored.
int32_t ExprDisplayValue(const ExprDefWords& d, bool percussion)
{
    switch (d.GetPlaybackType()) {
    case kExprPlayChannel:
        return d.value + 1;
    case kExprPlayPercussionMap:
        return percussion ? GetPercussionMapId(uint16_t(d.value)) : d.value;
    case kExprPlayPatch:
        return (d.GetPatchSpec().GetProgram() + 1) & 0xFF;
    case kExprPlayPitchWheel:
        return d.value - 8192;
    default:
        return d.value;
    }
}

int32_t TextExprDef::GetDisplayValue() const
{
    return ExprDisplayValue(*this, true);
}

// The two flag bits are tested as one value, so any masked combination other than the three listed
// gives 0.
int32_t TextExprDef::GetInsertKind() const
{
    switch (flag & kTextExprInsertKindMask) {
    case 0x0000:
        return 1;
    case 0x8000:
        return 2;
    case 0x4000:
        return 3;
    default:
        return 0;
    }
}

// Compares by meaning where words are references: the value word may differ if its targets match,
// and the text block id may differ if the texts match. All other words must be identical.
bool TextExprDef::SameDefinition(const TextExprDef& a, const TextExprDef& b)
{
    if (&a == &b)
        return true;
    // This check has to precede ExprValueTargetsEqual, which reads the kind of target from a's
    // flag and assumes b has the same.
    if (a.categorySpecific != b.categorySpecific || !ExprDefTailsEqual(a, b))
        return false;
    if (!ExprValueTargetsEqual(a, b))
        return false;
    if (a.textOrShapeId == b.textOrShapeId)
        return true;
    TEXTBLOCK first;
    TEXTBLOCK second;
    first.Load(a.textOrShapeId);
    second.Load(b.textOrShapeId);
    const bool firstHasText = first.textID != 0;
    const bool secondHasText = second.textID != 0;
    if (firstHasText != secondHasText)
        return false;
    // Two blocks that both lack a text count as equal, as do two blocks sharing one text id; only
    // then are the texts themselves compared.
    if (!firstHasText || first.textID == second.textID)
        return true;
    return TextsEqual(kExprTextKind, first.textID, second.textID);
}

// ---- ShapeExprDef ----

ShapeExprDef::ShapeExprDef()
{
    category = kNewExprCategoryWord;
}

ShapeExprDef::ShapeExprDef(uint16_t id)
{
    ShapeExprDef::Load(id);
}

bool ShapeExprDef::Load(uint16_t id)
{
    return LoadExprDefWords(kShapeExprDefTag, id, *this);
}

bool ShapeExprDef::Save(uint16_t id)
{
    return StoreExprDefWords(kShapeExprDefTag, id, *this);
}

// SetPlaybackType goes first, while flag still holds the old type, so that leaving a tempo type is
// noticed. ApplyPlaybackSettings itself announces nothing.
void ShapeExprDef::SetPlaybackSettings(const ExprPlaybackSettings& settings)
{
    SetPlaybackType(settings.type);
    ApplyPlaybackSettings(settings);
}

void ShapeExprDef::SetPlaybackType(int32_t type)
{
    // Taken before flag changes, so the notice goes out when a tempo type is left as well as when
    // one is entered.
    const bool before = ExprDefAffectsPlayback(*this);
    flag = uint16_t((flag & ~kExprPlaybackTypeMask) | (uint32_t(type) & kExprPlaybackTypeMask));
    if (before || ExprDefAffectsPlayback(*this))
        PlaybackDataChanged(0, 0);
}

// Resets the shared words to their defaults, then fills in the six old ones except old[1], which
// is not carried over. The category word ends as plain 7, with neither the fonts nor the placement
// bit set.
void ShapeExprDef::FromPre2K4(const int16_t old[6])
{
    static_cast<ExprDefWords&>(*this) = ExprDefWords{};
    textOrShapeId = uint16_t(old[0]);
    categorySpecific = 0;
    value = old[2];
    auxdata1 = old[3];
    playPass = old[4];
    flag = uint16_t(old[5]);
}

// Loads through a temporary definition, so `words` is written only on success. A negative id is
// reinterpreted as unsigned: -1 looks up 65535.
bool LoadExprDefWords(int16_t id, bool isText, ExprDefWords* words)
{
    if (isText) {
        TextExprDef text;
        if (!text.Load(uint16_t(id)))
            return false;
        *words = text.Words();
        return true;
    }
    ShapeExprDef shape;
    if (!shape.Load(uint16_t(id)))
        return false;
    *words = shape.Words();
    return true;
}

// 0x8003 gives 3, while 0xC000 has no id bits and gives 7.
int16_t GetExprCategoryID(const ExprDefWords& definition)
{
    const uint16_t id = uint16_t(definition.category & kExprCategoryIdMask);
    return int16_t(id == 0 ? kExprMiscCategory : id);
}
