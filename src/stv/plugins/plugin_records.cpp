/*
 * Serves the six record calls through one path. Each export hands its arguments to
 * RunRecordExport, which refuses when there is no document or key, picks a route from the tag and
 * the operation, and runs either a converter or a generic record object. Generic saves and creates
 * that succeed then pass through AfterGenericChange, because some records are mirrored in memory
 * and the copies must follow what the plug-in wrote. Converter calls do not go through that step
 * here.
 */
#include "stv/plugins/plugin_records.h"

#include <cstring>
#include <memory>

#include "stv/plugins/edata.h"
#include "stv/plugins/record_converters.h"
#include "velmar/db/current_state.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/document_options.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/shapes/music_font_option_block.h"

namespace {

// Where a tag goes for an export.
enum class RecordRoute { Generic, Refused, Converter };

constexpr uint16_t kTempoDefinitionTag = 240;
constexpr uint16_t kOptionGlobalsTag = 141;
// Both ends belong to the range. Inside it a record is treated as a document option when the first
// word of its key is also kRecordOptionCmper.
constexpr uint16_t kFirstDocumentOptionTag = 15;
constexpr uint16_t kLastDocumentOptionTag = 113;
constexpr uint16_t kRecordOptionCmper = 0xFFFE;

// The tags with converters of their own, by kind (record_converters.h).
RecordRoute RouteOfListedTag(uint32_t tag, EDataExport operation)
{
    // The operation matters for two of the listed tags; the others take the same route for all six
    // operations. Generic is also the answer for a tag that is not listed, so RouteOfTag has to
    // tell the two cases apart.
    switch (tag) {
    // Refused outright: the percussion staff settings and two detail kinds.
    case MakeMultiEDataTag('O', 2, 'D', 'S'):
    case MakeMultiEDataTag('O', 2, 'F', 'Y'):
    case MakeEDataTag('d', 's', 'D', 'N'):
    case MakeEDataTag('d', 't', 'D', 'F'):
        return RecordRoute::Refused;
    // Entry-attached expressions: loads, deletes and steps are plain
    // records; a save is refused; a create converts.
    case MakeEDataTag('e', 'd', 'E', 'D'):
        if (operation == EDataExport::Save)
            return RecordRoute::Refused;
        return operation == EDataExport::Create ? RecordRoute::Converter : RecordRoute::Generic;
    // The staff at a measure position converts on load only.
    case MakeEDataTag('S', 'O', 'S', 'C'):
        return operation == EDataExport::Load ? RecordRoute::Converter : RecordRoute::Generic;
    case MakeEDataTag('o', 't', 'D', 'Y'):
    case MakeEDataTag('S', 'O', 'D', 'Y'):
    case MakeEDataTag('S', 'O', 'D', 'T'):
    case MakeEDataTag('o', 't', 'D', 'O'):
    case MakeMultiEDataTag('O', 3, 'D', 'O'):
    case MakeEDataTag('S', 'O', 'M', 'C'):
    case MakeEDataTag('o', 't', 'R', 'U'):
    case MakeEDataTag('S', 'O', 'R', 'U'):
    case MakeMultiEDataTag('O', 2, 'B', 'R'):
    case MakeEDataTag('S', 'O', 'E', 'S'):
    case MakeEDataTag('S', 'O', 'I', 'S'):
    case MakeEDataTag('S', 'O', 'S', 'Y'):
    case MakeMultiEDataTag('O', 8, 'S', 'Y'):
    case MakeMultiEDataTag('O', 11, 'S', 'Y'):
    case MakeEDataTag('S', 'O', 'S', 'S'):
    case MakeMultiEDataTag('O', 2, 'S', 'S'):
    case MakeEDataTag('S', 'O', 'I', 'u'):
    case MakeEDataTag('S', 'O', 'M', 'S'):
    case MakeEDataTag('S', 'D', 'G', 'F'):
    case MakeEDataTag('S', 'O', 'T', 'X'):
    case MakeMultiEDataTag('E', 3, 'T', 'P'):
    case MakeEDataTag('e', 'd', 'I', 'M'):
    case MakeEDataTag('S', 'D', 'C', 'h'):
    case MakeMultiEDataTag('E', 2, 'C', 'h'):
    case MakeEDataTag('e', 'd', 'a', 'c'):
    case MakeEDataTag('d', 't', 'M', 'E'):
        return RecordRoute::Converter;
    default:
        return RecordRoute::Generic;
    }
}

RecordRoute RouteOfTag(uint32_t tag, EDataExport operation)
{
    const RecordRoute listed = RouteOfListedTag(tag, operation);
    if (listed != RecordRoute::Generic)
        return listed;
    // For these two tags Generic is a choice made by the table, not a sign that they are unlisted.
    // Without this test a load of 'edED' would go on to the converter lookup and could be
    // converted, although the table sends it to the plain record.
    if (MakeEDataTag('e', 'd', 'E', 'D') == tag || MakeEDataTag('S', 'O', 'S', 'C') == tag)
        return RecordRoute::Generic;
    // Other and detail records convert by record type.
    if ((IsOtherDataTag(tag) || IsDetailDataTag(tag)) && FindRecordConverter(tag))
        return RecordRoute::Converter;
    return RecordRoute::Generic;
}

// ---- After generic saves and creates ---------------------------------------------

// Entry 0 names the music font: the options that follow it are set for
// that font, and the option records written.
void ApplyMusicFontOfTheDefaultFonts()
{
    // The option block is read, changed for the new font and set back before the save, since the
    // save writes out the options held in memory.
    const FONTSPEC music = DefaultFonts[0];
    MusicFontOptionBlock block;
    GetMusicFontOptions(&block);
    ApplyMusicFontDefaults(&block, music);
    SetMusicFontOptions(block);
    SaveDocumentOptions();
}

void AfterGenericChange(uint32_t tag, const void* key, EDataExport operation)
{
    // The low 16 bits of the tag give the record's present number; tags that map outside 1 to 321
    // have no follow-up.
    const uint16_t other = OldOtherTagToNew(int16_t(tag & 0xFFFF));
    if (other < 1 || other > 321)
        return;
    // Copied bytewise because the key is a raw pointer from the plug-in with no promised
    // alignment. Bytes 0 and 1 hold this number, bytes 2 and 3 the incident read below.
    uint16_t number;
    std::memcpy(&number, key, sizeof(number));
    // A save of record 20 with the number 0xFFFE reloads the options, one with the number 1 does
    // not; record 141 reloads them for any number. A create does not reload and falls through to
    // the tempo check.
    if (operation == EDataExport::Save &&
        (other == kOptionGlobalsTag ||
         (other >= kFirstDocumentOptionTag && other <= kLastDocumentOptionTag && number == kRecordOptionCmper))) {
        // The option globals are read back from the records the plug-in
        // changed.
        LoadDocumentOptions();
        if (other == kDefaultFontsTag && number == kRecordOptionCmper) {
            // The in-memory table too, or the next option save would write
            // the old fonts back over the plug-in's.
            LoadDefaultFontsRecord();
            int16_t incident;
            std::memcpy(&incident, static_cast<const uint8_t*>(key) + 2, sizeof(incident));
            if (incident == 0)
                ApplyMusicFontOfTheDefaultFonts();
        }
        return;
    }
    if (other == kTempoDefinitionTag)
        PlaybackDataChanged(0, 0);
}

bool NoDocument()
{
    return CurrentDocumentNumber <= 0;
}

int16_t RunGeneric(EDataExport operation, uint32_t tag, void* key, void* buffer, uint32_t* size,
                   uint32_t version)
{
    std::unique_ptr<EData> data(NewEDataForTag(tag, key, version));
    // The buffer object is given a signed 32-bit size, so larger values are capped: 0xFFFFFFFF
    // becomes 0x7FFFFFFF instead of -1.
    EDataBuf plugIn(buffer, int32_t(*size > 0x7FFFFFFF ? 0x7FFFFFFF : *size));
    bool answer = false;
    if (data) {
        switch (operation) {
        case EDataExport::Load:
            answer = LoadEDataRecord(*data, plugIn);
            break;
        case EDataExport::Save:
            answer = SaveEDataRecord(*data, plugIn);
            break;
        // Create, previous and next also get the plug-in's key, because the numbers of the record
        // they arrive at go back into it.
        case EDataExport::Create:
            answer = CreateEDataRecord(*data, plugIn, key);
            break;
        case EDataExport::Delete:
            answer = DeleteEDataRecord(*data);
            break;
        case EDataExport::Previous:
            answer = PreviousEDataRecord(*data, plugIn, key);
            break;
        case EDataExport::Next:
            answer = NextEDataRecord(*data, plugIn, key);
            break;
        }
    }
    // The size goes back even when the load failed; the other operations leave it as it was.
    if (operation == EDataExport::Load)
        *size = uint32_t(plugIn.size);
    if (answer && (operation == EDataExport::Save || operation == EDataExport::Create))
        AfterGenericChange(tag, key, operation);
    return answer ? 1 : 0;
}

// A tag without a converter in this host answers 0 for every export.
int16_t RunConverter(EDataExport operation, uint32_t tag, void* key, void* buffer, uint32_t* size, uint32_t version)
{
    const RecordConverter* converter = FindRecordConverter(tag);
    if (!converter)
        return 0;
    EDataCall call;
    call.operation = operation;
    call.tag = tag;
    call.key = static_cast<uint8_t*>(key);
    call.buffer = static_cast<uint8_t*>(buffer);
    call.capacity = *size;
    // Just a load may report a size; for the other operations the converter sees null and has the
    // capacity alone to go by.
    call.size = operation == EDataExport::Load ? size : nullptr;
    call.version = version;
    return RunRecordConverter(*converter, call) ? 1 : 0;
}

int16_t RunRecordExport(EDataExport operation, uint32_t tag, void* key, void* buffer, uint32_t* size,
                        uint32_t version)
{
    // The three operations that change the document; reading and stepping enter the guard with
    // false.
    const bool editing =
        operation == EDataExport::Save || operation == EDataExport::Create || operation == EDataExport::Delete;
    PlugInApiGuard guard(editing);
    if (NoDocument() || !key)
        return 0;
    switch (RouteOfTag(tag, operation)) {
    case RecordRoute::Refused:
        return 0;
    case RecordRoute::Converter:
        return RunConverter(operation, tag, key, buffer, size, version);
    case RecordRoute::Generic:
        break;
    }
    return RunGeneric(operation, tag, key, buffer, size, version);
}

}  // namespace

STVHOST_API int16_t SX_LoadEData(uint32_t tag, void* key, void* buffer, uint32_t* size, uint32_t version)
{
    // Without a size the capacity of a buffer is unknown, so a buffer is refused; with neither,
    // the call just tells whether the record can be loaded, and the size lands in a local.
    if (!size) {
        uint32_t none = 0;
        return buffer ? 0 : RunRecordExport(EDataExport::Load, tag, key, nullptr, &none, version);
    }
    return RunRecordExport(EDataExport::Load, tag, key, buffer, size, version);
}

STVHOST_API int16_t SX_SaveEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    return RunRecordExport(EDataExport::Save, tag, key, buffer, &size, version);
}

STVHOST_API int16_t SX_CreateEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    return RunRecordExport(EDataExport::Create, tag, key, buffer, &size, version);
}

STVHOST_API int16_t SX_DeleteEData(uint32_t tag, void* key, uint32_t version)
{
    uint32_t size = 0;
    return RunRecordExport(EDataExport::Delete, tag, key, nullptr, &size, version);
}

STVHOST_API int16_t SX_PreviousEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    return RunRecordExport(EDataExport::Previous, tag, key, buffer, &size, version);
}

STVHOST_API int16_t SX_NextEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    return RunRecordExport(EDataExport::Next, tag, key, buffer, &size, version);
}
