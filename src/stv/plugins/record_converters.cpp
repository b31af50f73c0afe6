/*
 * Maps a plug-in's record tag to the converter for that record kind and runs the requested
 * operation through it. FindRecordConverter tries complete tags first and then falls back to the
 * record type inside the tag. RunRecordConverter either hands the whole call to the converter's
 * run function or dispatches to its load, save, create, remove and step functions. The EDataCall
 * members and the Step functions below are helpers for such converters: they read and write the
 * key's words, check buffers and move a key to a neighbouring record.
 */
#include "stv/plugins/record_converters.h"

#include "stv/plugins/edata.h"
#include "stv/plugins/record_converter_kinds.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_keys.h"

namespace {

// Not owned: the object handed to SetPlugInStaffListEdits must stay alive until another pointer,
// or null, replaces it. Readers get null until one is set.
const PlugInStaffListEdits* staffListEdits = nullptr;

constexpr uint16_t kPlugInSmartShapeTag = 217;
constexpr uint16_t kChannelPlayTag = 124;
// The key format record as plug-ins name it in their tags.
constexpr uint16_t kPlugInKeyFormatTag = 162;
constexpr uint16_t kPlayInstTag = 230;

// The converters of other and detail records, by record type.
const RecordConverter* ConverterOfRecordType(uint32_t tag)
{
    // Other-data tags are settled completely in this branch, so an unlisted type answers null
    // without being tried as a detail type.
    if (IsOtherDataTag(tag)) {
        switch (OtherDataRecordType(tag)) {
        case kPlugInSmartShapeTag:
            return &kSmartShapeConverter;
        case kChannelPlayTag:
            return &kChannelPlayConverter;
        case kPlugInKeyFormatTag:
            return &kKeyFormatConverter;
        case kPlayInstTag:
            return &kPlayInstConverter;
        default:
            return nullptr;
        }
    }
    if (!IsDetailDataTag(tag))
        return nullptr;
    switch (DetailDataRecordType(tag)) {
    case 1032:
    case 1033:
        return &kKeyMapConverter;
    case 1048:
    case 1049:
    case 1050:
    case 1106:
    case 1107:
    case 1108:
        return &kLyricConverter;
    default:
        return nullptr;
    }
}

}  // namespace

void SetPlugInStaffListEdits(const PlugInStaffListEdits* edits)
{
    staffListEdits = edits;
}

const PlugInStaffListEdits* GetPlugInStaffListEdits()
{
    return staffListEdits;
}

// Null means no converter takes the tag, and it has to be checked before RunRecordConverter, which
// needs a reference. Some kinds answer to several tags: 'otDY' and 'SODY' both give the score
// expression converter. The tags are compile-time case labels, so listing one twice does not
// compile.
const RecordConverter* FindRecordConverter(uint32_t tag)
{
    switch (tag) {
    case MakeEDataTag('o', 't', 'D', 'Y'):
    case MakeEDataTag('S', 'O', 'D', 'Y'):
        return &kScoreExpressionConverter;
    case MakeEDataTag('S', 'O', 'D', 'T'):
        return &kTextExpressionDefinitionConverter;
    case MakeEDataTag('o', 't', 'D', 'O'):
        return &kShapeExpressionDefinitionConverter;
    case MakeMultiEDataTag('O', 3, 'D', 'O'):
        return &kCountedShapeExpressionDefinitionConverter;
    case MakeEDataTag('S', 'O', 'M', 'C'):
        return &kMarkingCategoryConverter;
    case MakeEDataTag('e', 'd', 'E', 'D'):
        return &kEntryExpressionConverter;
    case MakeEDataTag('o', 't', 'R', 'U'):
    case MakeEDataTag('S', 'O', 'R', 'U'):
        return &kTextRepeatConverter;
    case MakeMultiEDataTag('O', 2, 'B', 'R'):
        return &kBackwardRepeatConverter;
    case MakeEDataTag('S', 'O', 'E', 'S'):
        return &kEndingRepeatConverter;
    case MakeEDataTag('S', 'O', 'I', 'S'):
        return &kStaffSpecConverter;
    case MakeEDataTag('S', 'O', 'S', 'C'):
        return &kStaffAtPositionConverter;
    case MakeEDataTag('S', 'O', 'S', 'Y'):
        return &kStaffStyleConverter;
    case MakeMultiEDataTag('O', 8, 'S', 'Y'):
    case MakeMultiEDataTag('O', 11, 'S', 'Y'):
        return &kOlderStaffStyleConverter;
    case MakeEDataTag('S', 'O', 'S', 'S'):
        return &kStaffSystemConverter;
    case MakeMultiEDataTag('O', 2, 'S', 'S'):
        return &kOlderStaffSystemConverter;
    case MakeEDataTag('S', 'O', 'I', 'u'):
        return &kInstrumentUsedConverter;
    case MakeEDataTag('S', 'O', 'M', 'S'):
        return &kMeasureSpecConverter;
    case MakeEDataTag('S', 'D', 'G', 'F'):
        return &kFrameHolderConverter;
    case MakeEDataTag('S', 'O', 'T', 'X'):
        return &kTextBlockConverter;
    case MakeMultiEDataTag('E', 3, 'T', 'P'):
        return &kTupletConverter;
    case MakeEDataTag('e', 'd', 'I', 'M'):
        return &kArticulationConverter;
    case MakeEDataTag('S', 'D', 'C', 'h'):
    case MakeMultiEDataTag('E', 2, 'C', 'h'):
        return &kChordConverter;
    case MakeEDataTag('e', 'd', 'a', 'c'):
        return &kPerformanceConverter;
    case MakeEDataTag('d', 't', 'M', 'E'):
        return &kMidiExpressionConverter;
    default:
        // Reached only when no complete tag matched, so a tag listed above wins over its record
        // type.
        return ConverterOfRecordType(tag);
    }
}

// An operation whose function the converter leaves null answers false, so a kind may support only
// some of them. When run is set, it handles every operation and the other members are not
// consulted.
bool RunRecordConverter(const RecordConverter& converter, EDataCall& call)
{
    if (converter.run)
        return converter.run(call);
    // Stands in for the caller's size when that is null, so load functions always get a valid
    // pointer. It starts at the buffer's capacity.
    uint32_t reported = call.capacity;
    switch (call.operation) {
    case EDataExport::Load:
        return converter.load && converter.load(call.key, call.buffer, call.size ? call.size : &reported, call.version);
    case EDataExport::Save:
        return converter.save && converter.save(call.key, call.buffer, call.capacity, call.version);
    case EDataExport::Create:
        return converter.create && converter.create(call.key, call.buffer, call.capacity, call.version);
    case EDataExport::Delete:
        return converter.remove && converter.remove(call.key, call.version);
    case EDataExport::Previous:
    case EDataExport::Next:
        break;
    }
    // A nonzero stepVersion overrides the plug-in's version for both the step and the load that
    // follows, so key and record are read under the same version.
    const uint32_t version = converter.stepVersion != 0 ? converter.stepVersion : call.version;
    if (!converter.step || !converter.step(call.key, version, call.Forward()))
        return false;
    // Without a buffer the step is the whole job, and the converter decides what a successful one
    // answers.
    if (!call.buffer)
        return converter.stepWithoutBufferAnswer;
    // Loads with the key as the step left it. The size goes to the local, so the caller's size is
    // not written on this path. If the load fails the answer is false, yet nothing here puts the
    // key back.
    return converter.load && converter.load(call.key, call.buffer, &reported, version);
}

// ---- The call ---------------------------------------------------------------------

uint16_t EDataCall::Word(int at) const
{
    return LayoutWord(key, at);
}

int32_t EDataCall::Long(int at) const
{
    return int32_t(LayoutLong(key, at));
}

void EDataCall::SetWord(int at, uint16_t value)
{
    SetLayoutWord(key, at, value);
}

void EDataCall::SetLong(int at, int32_t value)
{
    SetLayoutLong(key, at, uint32_t(value));
}

void EDataCall::ReportSize(uint32_t bytes) const
{
    if (size)
        *size = bytes;
}

// Copies the whole layout or nothing: 20 bytes into a capacity of 16 answers false and leaves the
// buffer untouched. A null buffer is also false, unlike in Holds.
bool EDataCall::Deliver(const void* layout, uint32_t bytes) const
{
    if (!buffer || capacity < bytes)
        return false;
    std::memcpy(buffer, layout, bytes);
    return true;
}

// A null buffer passes, so true does not mean there is data to read; code that goes on to read
// must test the buffer itself.
bool EDataCall::Holds(uint32_t bytes) const
{
    return !buffer || LayoutReadable(buffer, capacity, bytes);
}

// For converters with their own run function: call it after the key has been stepped. Without a
// buffer the step alone counts as success.
bool EDataCall::LoadAfterStep(bool (*load)(EDataCall&))
{
    if (!buffer)
        return true;
    // The load works on a copy, so the caller's call keeps its Next or Previous operation. Size is
    // redirected to a local, which keeps a ReportSize during the load from reaching the plug-in.
    EDataCall loading = *this;
    loading.operation = EDataExport::Load;
    uint32_t ignored = capacity;
    loading.size = &ignored;
    return load(loading);
}

// ---- Key searches -------------------------------------------------------------------

bool StepOtherCmper(EDataCall& call, uint16_t tag)
{
    // Starting past the last incident going forward, or at incident 0 going back, makes the search
    // leave the current cmper instead of stopping at another of its incidents. With cmpers 3 and
    // 5, forward from 3 lands on 5, whatever number of incidents 3 has.
    OtherRecKey key(tag, call.Word(0), GetCurrentRecordPartID(), call.Forward() ? kIncidentAfterLast : 0);
    if (!(call.Forward() ? key.Next(tag) : key.Previous(tag)))
        return false;
    call.SetWord(0, key.cmp1);
    // Going back, the search can land on a later incident of the cmper, so the incident word is
    // reset to 0 to name the cmper as a whole.
    call.SetWord(2, 0);
    return true;
}

// Visits every incident, crossing into the next cmper pair when one runs out, so all three key
// words are written back. When nothing is found the key keeps its old words.
bool StepDetailIncident(EDataCall& call, uint16_t tag)
{
    DetailRecKey key(tag, call.Word(0), call.Word(2), GetCurrentRecordPartID(), call.SignedWord(4));
    if (!(call.Forward() ? key.Next(tag) : key.Previous(tag)))
        return false;
    call.SetWord(0, key.cmp1);
    call.SetWord(2, key.cmp2);
    call.SetWord(4, uint16_t(key.incident));
    return true;
}

// Unlike StepOtherCmper, this starts from the key's own incident and returns the one found, so
// records sharing a cmper are visited one by one.
bool StepOtherIncident(EDataCall& call, uint16_t tag)
{
    OtherRecKey key(tag, call.Word(0), GetCurrentRecordPartID(), call.SignedWord(2));
    if (!(call.Forward() ? key.Next(tag) : key.Previous(tag)))
        return false;
    call.SetWord(0, key.cmp1);
    call.SetWord(2, uint16_t(key.incident));
    return true;
}
