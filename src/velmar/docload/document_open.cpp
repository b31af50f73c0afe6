#include "velmar/docload/document_open.h"

#include <strings.h>

#include <cstring>

#include "velmar/mixer/instrument_list_model.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/document_options.h"
#include "velmar/options/smart_shape_defaults.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/settings_access.h"
#include "velmar/graphics/font_helpers.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/docfile/binary_document_body.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/docfile/old_format_document.h"
#include "velmar/docfile/record_sections.h"
#include "velmar/docfile/transport_file_reader.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_bounds.h"
#include "velmar/util/engine_errors.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kProgramMusicFontNameId = 2107;  // the program's own music font
constexpr int kSonataFontNameId = 2105;
constexpr int kMissingMusicFontMessageId = IDS_MISSING_MUSIC_FONT_MESSAGE;
constexpr SettingID kOpenMusicFontSetting = MakeSettingID(kSettingsSectionSettings, 3905);
constexpr int kMusicFontEntry = 0;  // of the default-font table

// Undo recording is off for the whole read and comes back on every path.
class UndoRecordingPause {
public:
    UndoRecordingPause() : saved(UndoRecordingState) { UndoRecordingState = kUndoRecordingDisabled; }
    ~UndoRecordingPause() { UndoRecordingState = saved; }
    UndoRecordingPause(const UndoRecordingPause&) = delete;
    UndoRecordingPause& operator=(const UndoRecordingPause&) = delete;

private:
    int32_t saved;
};

bool IsBinaryContainerKind(int32_t kind)
{
    switch (kind) {
    case kFileKindBinaryDocument:
    case kFileKindDocumentNoEntries:
    case kFileKindWorksheet:
    case kFileKindAssessment:
    case kFileKindPractice:
    case kFileKindPracticeWithAssessment:
        return true;
    default:
        return false;
    }
}

int32_t ReadBinaryContainer(HWND owner, VELMARFILE& file, bool showNotice, bool waitForOk)
{
    DocumentFileHeader header;
    int32_t status = header.Read(file);
    if (status != 0)
        return status;
    if (file.version > kCurrentFileVersion)
        return kDocumentErrorNewerVersion;
    status = ReadBinaryDocumentBody(owner, file, header, showNotice, waitForOk);
    if (status == 0)
        header.SaveToDocument();
    return status;
}

// A standard MIDI file becomes the document's music, quantised. Its bounds
// were weighed before; a refusal of the import's own has been reported.
int32_t ReadMidiFileAsScore(VELMARFILE& file)
{
    MidiFile midi(file.GetPath());
    if (midi.Read() == 1)
        return 0;
    return midi.WasRefused() ? kMidiRefusalReported : kMidiRefusedHeader;
}

int32_t ReadOldFormat(HWND owner, VELMARFILE& file, bool showNotice, bool waitForOk)
{
    OldFormatHeader oldHeader{};
    int32_t status = file.Read(&oldHeader, kOldFormatHeaderSize);
    if (status == kFileErrorEndOfFile)
        return kDocumentErrorCutInHeader;
    if (status != 0)
        return status;
    DocumentFileHeader header;
    status = ReadOldFormatDocument(owner, file, oldHeader, header, showNotice, waitForOk);
    // A section or text claiming more bytes than the file holds, or a file
    // that ends early, is what a cut leaves of an old file.
    if (status == kSectionErrorDamaged || status == kFileErrorEndOfFile) {
        int32_t size = 0;
        const bool onlyHeader = file.GetSize(&size) == 0 && size <= kOldFormatHeaderSize;
        return onlyHeader ? kDocumentErrorCutAfterHeader : kDocumentErrorCutInBlocks;
    }
    if (status != 0)
        return status;
    header.Stamp(true, kFileKindBinaryDocument);
    // The creation date of an old file is unknown.
    header.stamps[0].Clear();
    header.SaveToDocument();
    return 0;
}

}  // namespace

bool IsOpenableKind(int32_t kind)
{
    switch (kind) {
    case kFileKindBinaryDocument:
    case kFileKindTransportUpper:
    case kFileKindOldFormat:
    case kFileKindTransport:
    case kFileKindWorksheet:
    case kFileKindAssessment:
    case kFileKindPractice:
    case kFileKindMidi:
        return true;
    default:
        return false;
    }
}

int32_t ReadDocumentFile(HWND owner, VELMARFILE& file, int32_t* kind, bool showNotice, bool waitForOk)
{
    int32_t found = kFileKindUnknown;
    int32_t status = DetectDocumentFileType(file, &found);
    // A container cut short is refused as such, not for the kind or the
    // damage its missing blocks leave: and one that lost only its last
    // block's header would open without the block.
    if (status != 0 || found == kFileKindUnknown || IsBinaryContainerKind(found)) {
        if (const int32_t cut = FindContainerCut(file); cut != 0) {
            status = cut;
            found = kFileKindUnknown;
        }
    }
    if (status == 0) {
        switch (found) {
        case kFileKindTransportUpper: status = kDocumentErrorTransportUpper; break;
        case kFileKindMidi:
            // Refused for its real reason before the import spends anything.
            status = CheckMidiFileBounds(file, nullptr);
            break;
        case kFileKindLesson: status = kDocumentErrorLessonFile; break;
        default: break;
        }
        if (status != 0)
            found = kFileKindUnknown;
    }
    if (status == 0) {
        UndoRecordingPause pause;
        status = file.Seek(0);
        if (status == 0) {
            if (IsBinaryContainerKind(found))
                status = ReadBinaryContainer(owner, file, showNotice, waitForOk);
            else if (found == kFileKindTransport)
                status = ReadTransportFile(file, showNotice, waitForOk);
            else if (found == kFileKindOldFormat)
                status = ReadOldFormat(owner, file, showNotice, waitForOk);
            else if (found == kFileKindMidi)
                status = ReadMidiFileAsScore(file);
        }
    }
    if (kind)
        *kind = found;
    return status;
}

int32_t OpenDocumentFile(HWND owner, VELMARFILE& file, int32_t* kind, bool showNotice, bool waitForOk,
                         bool skipRefresh)
{
    // The option rounds after the read store records as well: an open
    // records nothing a user could undo, and builds no history to throw away.
    UndoRecordingPause pause;
    int32_t found = kFileKindUnknown;
    int32_t status = file.Open(kFileOpenRead);
    if (status != 0) {
        ReportVelmarError(status, &file);
        if (kind)
            *kind = found;
        return status;
    }
    status = ReadDocumentFile(owner, file, &found, showNotice, waitForOk);
    file.Close();
    // Kind 8 has been read into the document by now; it is refused all the same.
    if (status == 0 && !IsOpenableKind(found))
        status = kDocumentErrorUnknownKind;

    if (status != 0) {
        ReportVelmarError(status, &file);
    } else {
        LoadDocumentOptions();
        // The document's own default fonts over the program's: a document
        // without a table takes the program's whole, and one whose table is
        // short takes the program's for the entries it lacks, never those
        // of the document opened before. Then what its font table lacks;
        // the table is stored with the other options.
        RestoreProgramDefaultFonts();
        LoadDefaultFontsRecord();
        CompleteDefaultFontsForDocument();
        SaveDefaultFontsRecord();
        CheckDocumentFontsAfterLoad();
        if (!skipRefresh)
            GetFontAnnotations().LoadAll();
        // Once for the read and the font check together: the annotations
        // read no option records.
        SaveDocumentOptions();
        if (!skipRefresh)
            GetInstrumentListModel().Rebuild(0);
    }
    if (kind)
        *kind = found;
    return status;
}

void CheckDocumentFontsAfterLoad()
{
    const int16_t font = DefaultFonts[kMusicFontEntry].fontId;
    FONTINFO info;
    char name[kFontNameBufferSize] = {};
    // A document without a definition of its music font has nothing to check.
    if (!LoadFontInfoAndName(&info, font, name, kFontNameBufferSize))
        return;
    if (DoesFontExist(name, info.encoding))
        return;
    char programFont[kFontNameBufferSize] = {};
    LoadResString(kProgramMusicFontNameId, programFont, kFontNameBufferSize);
    if (strcasecmp(name, programFont) == 0)
        return;
    if (StvMessageBox(nullptr, MB_OK | MB_ICONINFORMATION, kMissingMusicFontMessageId, name) != IDOK)
        return;

    char preferred[kFontNameBufferSize] = {};
    GetSettingString(kOpenMusicFontSetting, programFont, preferred, kFontNameBufferSize);
    FONTINFO definition(preferred);
    definition.Define(font, preferred);
    char sonata[kFontNameBufferSize] = {};
    LoadResString(kSonataFontNameId, sonata, kFontNameBufferSize);
    SetSmartShapeDefaultsForFontKind(sonata[0] != '\0' && FontNameStartsWith(preferred, sonata));
    // The smart shape options it changed are stored with the others by the
    // open road's save that follows.
}

MidiFile::StartDocument ReadDefaultFileForImport()
{
    char path[kVelmarPathSize] = {};
    GetDefaultFilePath(path, sizeof path);
    if (!path[0])
        return MidiFile::StartDocument::kDefaultMissing;
    VELMARFILE file(path);
    if (!file.Exists() || file.Open(kFileOpenRead) != 0)
        return MidiFile::StartDocument::kDefaultMissing;
    int32_t kind = kFileKindUnknown;
    int32_t status = DetectDocumentFileType(file, &kind);
    bool read = false;
    if (status == 0 && kind != kFileKindMidi) {
        status = ReadDocumentFile(nullptr, file, &kind, false, false);
        read = true;
    }
    file.Close();
    if (read && status == 0 && IsOpenableKind(kind))
        return MidiFile::StartDocument::kFromDefaultFile;
    // A reader that ran may have emptied the document and stopped part way.
    if (read && IsOpenableKind(kind))
        ClearCurrentDocumentRecords();
    return MidiFile::StartDocument::kDefaultUnread;
}
