/*
 * Saves chosen kinds of document definitions as a library file. A dialog turns checked boxes into
 * a list of kind codes, a file dialog supplies the name, and the kinds are then written in list
 * order, each followed by an end packet. Failures collect in the file's status, which the write
 * loops test before going on, so the first error stops the rest. The block header is written
 * twice, because its length is known only once the last group is out. The finished file then takes
 * the chosen name.
 */
#include "stv/library/library_save.h"

#include <new>
#include <string>

#include "stv/library/definition_tags.h"
#include "stv/library/definition_writers.h"
#include "stv/library/library_option_kinds.h"
#include "velmar/chords/fret_style.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/library/libfile.h"
#include "velmar/library/libpacket.h"
#include "velmar/services/progress_services.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace library_save_detail {

constexpr uint16_t kChordSuffixKind = 125;
constexpr uint16_t kClefDefinitionsKind = 109;
constexpr uint16_t kFretStyleKind = 151;
constexpr uint16_t kInstrumentListKind = 185;
constexpr uint16_t kPercussionMapsKind = 131;
// A code no box stands for: the fresh mode starts with nothing checked.
constexpr uint16_t kNoBoxKind = 15;
constexpr int32_t kFirstKindItem = 5;
constexpr int32_t kLastKindItem = 24;
// One below the int16_t maximum, so the loop counter can step to 32767 and end the loop; with
// 32767 as the limit the comparison could never fail.
constexpr int16_t kLastSuffixId = 32766;
constexpr uint16_t kSavedChordDetailTag = 1047;
constexpr int32_t kSavedUsedRecordRoom = 128;
constexpr uint16_t kLibraryApplicationWord = 16;
constexpr int32_t kLibraryPlatformWord = 2;
constexpr int32_t kSaveDialogFlags = 1;

struct KindItem {
    int32_t item;
    uint16_t kind;
};
// Pairs dialog items with kind codes and is searched in both directions. A further kind needs a
// row here, an item number between 5 and 24, and a case in WriteLibraryKind.
constexpr KindItem kKindItems[] = {
    {6, kChordSuffixKind},     {7, kClefDefinitionsKind}, {11, kFretStyleKind},
    {12, kInstrumentListKind}, {16, kPercussionMapsKind},
};

// The choice last confirmed with OK, kept while the program runs. It starts empty.
std::vector<uint16_t>& RememberedKinds()
{
    static std::vector<uint16_t> kinds;
    return kinds;
}

// The dialog edits this copy, so cancelling leaves the remembered choice untouched.
struct KindsDialogState {
    std::vector<uint16_t> working;
};

INT_PTR LibraryKindsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* state = static_cast<KindsDialogState*>(userData);
    if (message == WM_INITDIALOG) {
        for (const uint16_t kind : state->working)
            if (const int32_t item = LibraryItemOfKind(kind))
                CheckDlgButton(dialog, item, BST_CHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // The list is rebuilt from the boxes in item order, which becomes the order of the groups
        // in the file: with items 16 and 6 checked it holds 125, then 131.
        state->working.clear();
        for (int32_t item = kFirstKindItem; item <= kLastKindItem; ++item)
            if (IsDlgButtonChecked(dialog, item) == BST_CHECKED)
                state->working.push_back(LibraryKindOfItem(item));
        // OK with nothing checked ends like Cancel, so a confirmed choice holds at least one
        // entry.
        EndDialogBool(dialog, state->working.empty() ? 0 : 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// The two special suffixes carry only companion records; a zeroed suffix
// record for the moment of writing lets the reading side meet a suffix
// packet first and take the companions with it.
void WriteSpecialSuffix(LIBFILE& file, int16_t id)
{
    const uint8_t zero[kOtLibPayloadSize] = {};
    // The id is stored unsigned: -3 becomes record 65533 and -2 becomes 65534.
    SaveOtherRecord(kLibChordSuffixTag, uint16_t(id), 0, zero);
    WriteChordSuffix(file, id);
    DeleteOtherRecord(kLibChordSuffixTag, uint16_t(id), 0);
}

int32_t WriteEndPacket(LIBFILE& file)
{
    const NULLPACKET end;
    const int32_t status = end.Write(file);
    // An earlier failure stays in the file's status; the end packet's own is recorded only when
    // there was none.
    if (status != 0 && file.status == 0)
        file.status = status;
    return status;
}

}  // namespace library_save_detail

using namespace library_save_detail;

uint16_t LibraryKindOfItem(int32_t itemId)
{
    for (const KindItem& entry : kKindItems)
        if (entry.item == itemId)
            return entry.kind;
    return 0;
}

int32_t LibraryItemOfKind(uint16_t kind)
{
    for (const KindItem& entry : kKindItems)
        if (entry.kind == kind)
            return entry.item;
    return 0;
}

bool ChooseLibraryKinds(HWND parent, int32_t mode, std::vector<uint16_t>* kinds)
{
    KindsDialogState state;
    state.working = RememberedKinds();
    if (mode == kLibraryKindsFreshMode)
        state.working.assign(1, kNoBoxKind);
    if (!RunDialogBoxBool(kLibraryKindsDialogId, LibraryKindsDialogProc, parent, &state, nullptr))
        return false;
    // Reached only after OK, so a choice made in fresh mode also replaces the remembered one.
    RememberedKinds() = state.working;
    if (kinds)
        *kinds = state.working;
    return true;
}

int32_t WriteChordSuffixKind(LIBFILE& file)
{
    // Ids are taken to run from 1 without a gap: the first one WriteChordSuffix returns false for
    // ends the loop.
    for (int16_t id = 1; id <= kLastSuffixId && file.status == 0; ++id)
        if (!WriteChordSuffix(file, id))
            break;
    if (file.status == 0)
        WriteDetailRecordsOfTag(file, kSavedChordDetailTag);
    const int32_t recording = UndoRecordingState;
    // The temporary suffix records are saved and deleted with undo recording off, so they leave no
    // trace there. The previous state is put back even when a write failed.
    UndoRecordingState = kUndoRecordingOff;
    if (file.status == 0)
        WriteSpecialSuffix(file, -3);
    if (file.status == 0)
        WriteSpecialSuffix(file, -2);
    UndoRecordingState = recording;
    return file.status;
}

int32_t WriteFretStyleKind(LIBFILE& file)
{
    // The counter is wider than the 16-bit id so that it can pass 0x7FFF and end the loop.
    for (int32_t id = 1; id <= 0x7FFF && file.status == 0; ++id)
        if (!WriteRecordWithReferences(file, kFretStyleTag, uint16_t(id), false))
            break;
    return file.status;
}

// Some writers return nothing, so the result is read from the file's status. A kind without a case
// writes nothing and returns the status as it stands.
int32_t WriteLibraryKind(LIBFILE& file, uint16_t kind)
{
    switch (kind) {
    case kChordSuffixKind:
        return WriteChordSuffixKind(file);
    case kFretStyleKind:
        return WriteFretStyleKind(file);
    case kInstrumentListKind:
        file.WriteInstrumentList();
        return file.status;
    case kPercussionMapsKind:
        file.WritePercussionMaps();
        return file.status;
    case kClefDefinitionsKind:
        WriteClefDefinitions(file);
        return file.status;
    default:
        return file.status;
    }
}

int32_t WriteLibraryFile(LIBFILE& file, const std::vector<uint16_t>& kinds)
{
    file.version = kCurrentFileVersion;
    file.writerVersion = kCurrentFileVersion;
    file.writerRevision = kCurrentApplicationVersion;
    file.applicationCode = kLibraryApplicationWord;
    file.platformCode = kLibraryPlatformWord;
    file.swapBytes = 0;
    // The writers do nothing useful once the status is nonzero, so a value left from earlier use
    // has to be cleared first.
    file.status = 0;
    int32_t status = file.Open(kFileOpenWrite);
    if (status == 0) {
        DocumentFileHeader header;
        status = header.WriteNew(file, kCurrentFileVersion);
    }
    int32_t blockOffset = 0;
    if (status == 0)
        status = file.GetPosition(&blockOffset);
    // A first header with length 0 reserves the space; its position is kept so that it can be
    // overwritten later.
    if (status == 0)
        status = WriteDocumentBlockHeader(file, blockOffset, kLibraryBlockType, 0, false);
    int32_t sectionStart = 0;
    if (status == 0)
        status = file.GetPosition(&sectionStart);
    bool complete = status == 0;
    for (size_t i = 0; complete && i < kinds.size(); ++i) {
        // Each kind gets its own list of used records, so what one group noted does not carry over
        // into the next.
        file.usedRecords = new (std::nothrow) LIBRUSEDFILE();
        if (!file.usedRecords || !file.usedRecords->ResizeStorage(kSavedUsedRecordRoom, true)) {
            // No room to note what was written: the save ends unreported.
            delete file.usedRecords;
            file.usedRecords = nullptr;
            file.Close();
            return 0;
        }
        status = WriteLibraryKind(file, kinds[i]);
        delete file.usedRecords;
        file.usedRecords = nullptr;
        if (status == 0)
            status = WriteEndPacket(file);
        complete = status == 0;
    }
    if (complete) {
        int32_t end = 0;
        status = file.GetPosition(&end);
        // The length counts from just after the header: a section starting at 120 and ending at
        // 620 gives 500. After a failed group this step is skipped and the length stays 0.
        if (status == 0)
            status = WriteDocumentBlockHeader(file, blockOffset, kLibraryBlockType, end - sectionStart, false);
        if (status == 0)
            status = file.FlushToDisk();
    }
    file.Close();
    return status;
}

void SaveLibraryFile(HWND parent, int32_t mode)
{
    std::vector<uint16_t> kinds;
    if (!ChooseLibraryKinds(parent, mode, &kinds))
        return;
    LIBFILE file;
    const HCURSOR previous = SetCursor(WaitCursor);
    if (!DoSaveFileDialog(parent, &file, kLibrarySaveFileKind, kSaveDialogFlags)) {
        SetCursor(previous);
        return;
    }
    // The library is written beside the chosen name and renamed over it only
    // when complete: a failed save leaves an earlier library as it was.
    const std::string path = std::string(file.GetPath()) + ".part";
    // A copy of the chosen file object that differs in its path; the original keeps the final name
    // for the rename and for the error report.
    LIBFILE written(file);
    written.SetPathFrom(path.c_str());
    // A path that with its suffix does not fit the path size counts as an open error, and nothing
    // is written. WriteLibraryFile closes the file before returning, so the rename works on a
    // closed file.
    int32_t status = path.size() < size_t(kVelmarPathSize) ? WriteLibraryFile(written, kinds) : kFileErrorOpen;
    if (status == 0)
        status = VELMARFILE::Replace(written, file);
    if (status != 0 && written.Exists())
        written.Delete();
    SetCursor(previous);
    if (status != 0)
        ReportVelmarError(status, file);
}
