/*
 * Merges the definitions of a library file into the current document inside one undo edit. Control
 * runs from the command to ImportLibraryFile, which opens the file and the edit, and on to
 * ImportLibraryPackets, which hands the file to an importer chosen by the type of the packet at
 * the cursor, or to GenericGroup for a type without one. The importers share the file's cursor,
 * its status and its list of used records. Those that merge duplicates note the next free id
 * before they store anything, so the merge at their end can tell new definitions from old ones.
 */
#include "stv/library/library_open.h"

#include <new>

#include "stv/clip/paste_smart_shapes.h"
#include "stv/library/definition_readers.h"
#include "stv/library/definition_tags.h"
#include "stv/library/duplicate_definitions.h"
#include "stv/library/expression_groups.h"
#include "stv/library/library_option_kinds.h"
#include "stv/library/staff_style_groups.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/expression_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/library/library_record_upgrade.h"
#include "velmar/library/libpacket.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/mixer/instrument_list_refresh.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/view_services.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace library_open_detail {

constexpr int32_t kOpenUsedRecordRoom = 128;
constexpr int32_t kUserLibraryFolder = 2;
constexpr int32_t kOpenDialogFlags = 0;
constexpr int32_t kKindNameSize = 64;

enum : uint16_t {
    kDocumentOptionsType = 15,
    kOptionTable38Type = 38,
    kOptionTable54Type = 54,
    kClefDefinitionsType = 109,
    kChordSuffixType = 125,
    kPercussionMapsType = 131,
    kLayoutRecordsType = 134,
    kExecShapeType = 136,
    kChordSuffixDataType = 140,
    kFretStyleType = 151,
    kKeyFormatType = 160,
    kLayerOptionsType = 163,
    kInstrumentListType = 185,
    kPlaybackOptionsType = 190,
    kRefusedRecordType = 193,
    kShapeType = 214,
    kCustomLineType = 222,
    kStaffStylesType = 232,
    kTextRepeatType = 244,
    kOpenChordDetailTag = 1047,
    kChordPlacementTag1 = 1034,
    kChordPlacementTag2 = 1035,
    kPageFormatsType = 9040,
    kPercussionMapPacketType = 9042,
    kLayoutOptionsPacketType = 9039,
};

// The word of a chord record's first incident that names its suffix.
constexpr int32_t kChordSuffixWord = 2;

struct KindName {
    uint16_t type;
    int32_t stringId;
};
// Searched from the front by ImportKindNameId, so the order does not matter. A type that is not
// listed is still imported; it only goes without a name in the status text.
constexpr KindName kKindNames[] = {
    {15, 57535},  {38, 57532},  {54, 57542},  {109, 57531}, {121, 57537}, {125, 7530},  {131, 7533},
    {134, 57530}, {136, 57533}, {151, 57534}, {160, 57536}, {185, 7531},  {214, 57540}, {222, 55063},
    {232, 57541}, {235, 57539}, {241, 57543}, {244, 57544}, {9040, 57538},
};

bool IsOlderLibrary(const LIBFILE& file)
{
    return file.version < kLibraryCurrentVersion;
}

// A definition of an older library, stored under its document id, brought
// into today's layout.
void UpgradeDefinitionRead(const LIBFILE& file, uint16_t tag, uint16_t documentId)
{
    if (IsOlderLibrary(file))
        UpgradeLibraryRecord(file.version, tag, documentId);
}

// 0 stands both for an end packet and for no packet at all, so a loop that compares this with its
// own type stops in either case without a null test.
uint16_t LibraryPacketType(const LIBFILE& file)
{
    return file.cursor.packet ? file.cursor.packet->packetType : uint16_t(0);
}

// One turn of a group's loop. Every turn reads at least its own packet, so
// a turn that leaves the file where it was would stand on that packet for
// ever: a custom line met twice in one library is answered from the line
// made of it the first time, without its packet being read. Such a turn
// ends the group, as a packet that cannot be read does.
class GroupTurn {
public:
    // The position is taken on construction, so the object has to be made before the importer of
    // that turn runs. When the position cannot be read, Stood answers false and the loop relies on
    // its other exits.
    explicit GroupTurn(LIBFILE& libraryFile) : file(libraryFile) { known = file.GetPosition(&start) == 0; }
    bool Stood()
    {
        int32_t now = 0;
        return known && file.GetPosition(&now) == 0 && now == start;
    }

private:
    LIBFILE& file;
    int32_t start = 0;
    bool known = false;
};

// The next packet past the current one and past any end packets; -4 (the
// end of the data) is the normal end, -17.
int32_t ReadPastEndPackets(LIBFILE& file)
{
    // The status from before the read is kept because an earlier error must survive: only the
    // end-of-data mark left by this read is to be wiped, not what an importer reported.
    const int32_t kept = file.status;
    int32_t status = ReadNextLibPacket(file.cursor);
    while (status == 0 && LibraryPacketType(file) == 0)
        status = ReadNextLibPacket(file.cursor);
    if (status != kFileErrorEndOfFile)
        return status;
    // Meeting the end of the data is how every library ends.
    file.status = kept;
    return -17;
}

// The group of any record kind without an importer of its own: every record
// with its incidents and what it refers to, under the ids the kind's rules
// give. True when the import is to end.
class GenericGroup {
public:
    explicit GenericGroup(LIBFILE& libraryFile) : file(libraryFile) {}

    bool Run(bool* instruments)
    {
        const uint16_t kind = LibraryPacketType(file);
        // These ids are taken before the first record is stored. Taken later they would lie above
        // some of the new records, and the merges at the end would miss those.
        const uint16_t firstSuffix = NewChordSuffixID();
        const uint16_t firstFretInstrument = NewFretInstrumentID();
        const uint16_t firstFretStyle = NewFretStyleID();
        // A record stays open while TakeIncident accepts packets. With two packets of record A and
        // then one of record B, StartRecord takes the first, TakeIncident the second and refuses
        // the third; A is then upgraded and StartRecord opens B. `reading` is what tells the two
        // states apart.
        while (file.cursor.packet && LibraryPacketType(file) != 0 && !abort) {
            if (reading && TakeIncident())
                continue;
            UpgradeRecordRead();
            if (abort || !StartRecord(instruments))
                break;
        }
        // The last record has no successor to close it, so it is upgraded here. If the loop
        // already did so, `reading` is false and the call does nothing.
        UpgradeRecordRead();
        if (IsOlderLibrary(file))
            UpgradeLibraryOptions(file.version, kind);
        if (kind == kChordSuffixType && !abort) {
            // The two special suffixes came last, under the last two new ids.
            const uint16_t w = NewChordSuffixID();
            // With 42 as the next free id, the two special suffixes are 41 and 40. The id has to
            // be asked for again here, as the one taken at the top was from before the import.
            DupMergeContext context;
            MergeDuplicateSuffixes(context, firstSuffix, firstFretInstrument, uint16_t(w - 1), uint16_t(w - 2), true);
        }
        if (kind == kFretStyleType && !abort)
            RemoveDuplicateFretStyles(firstFretStyle);
        return abort;
    }

private:
    // A record of an older library is brought into today's layout once all
    // its incidents are stored.
    void UpgradeRecordRead()
    {
        if (reading && IsOlderLibrary(file))
            UpgradeLibraryRecord(file.version, tag, documentId);
        reading = false;
    }

    bool IsDetail() const { return file.cursor.packet && file.cursor.packet->packetFamily == kPacketFamilyDetail; }

    bool TakeIncident()
    {
        // -1 means that no incident was stored; 0 is a valid incident, so it cannot serve as that
        // mark.
        int16_t stored = -1;
        bool taken = false;
        // No new id is asked for here: the incident joins the record StartRecord opened, whose
        // documentId and count are carried on through the pointers.
        if (detail) {
            taken = ImportDetailWithReferences(file, tag, libraryId, cmp2, false, false, &documentId, &count, false,
                                               true, &abort, &stored);
        } else {
            taken = ImportRecordWithReferences(file, tag, libraryId, false, false, &documentId, &count, single, true,
                                               &abort, &stored);
        }
        if (taken && tag == kOpenChordDetailTag && stored >= 0)
            MapChordSuffix(stored);
        return taken;
    }

    // A chord's suffix follows the suffix it was written with: the library's
    // suffix ids may have gaps, so each goes through the ids noted as the
    // suffixes were stored.
    void MapChordSuffix(int16_t incident)
    {
        // Only even incidents hold a suffix word: 0 and 2 are looked at, 1 and 3 are left as they
        // are.
        if (incident % 2 != 0 || !file.usedRecords)
            return;
        uint16_t words[kDtLibPayloadSize / 2] = {};
        if (!LoadDetailRecord(tag, documentId, cmp2, incident, words, nullptr))
            return;
        // If the library's suffix 7 was stored as 4, the word changes from 7 to 4. A suffix that
        // was never noted keeps its number, and an equal number saves the write.
        const LIBRUSED* used = file.usedRecords->Find(kChordSuffixType, words[kChordSuffixWord]);
        if (!used || used->newId == words[kChordSuffixWord])
            return;
        words[kChordSuffixWord] = used->newId;
        SaveDetailRecord(tag, documentId, cmp2, incident, words);
    }

    // The packet begins a record; false when the group ends here.
    bool StartRecord(bool* instruments)
    {
        const LIBPACKET* packet = file.cursor.packet;
        // A record that could not be read to its end leaves no packet.
        if (!packet)
            return false;
        // All the state of the previous record is replaced here. `reading` stays false until a
        // packet has been taken, so an early return leaves no half-opened record for
        // UpgradeRecordRead.
        tag = packet->packetType;
        detail = IsDetail();
        count = 0;
        single = false;
        reading = false;
        // The instrument list has an importer that takes its packets itself. The group goes on
        // only if that leaves a packet at the cursor.
        if (tag == kInstrumentListType) {
            file.ImportInstrumentList();
            *instruments = true;
            return file.cursor.packet != nullptr;
        }
        // `abort` is left alone, so this record alone does not cancel the undo edit; the status
        // carries the error to ImportLibraryFile.
        if (tag == kRefusedRecordType) {
            file.status = kLibErrorRefusedRecord;
            return false;
        }
        bool wantNew = true;
        if (detail) {
            // A detail record keeps both its numbers from the library, since they name what it
            // belongs to; hence no new id is wanted.
            const auto* record = static_cast<const DTLIB*>(packet);
            libraryId = record->cmp1;
            cmp2 = record->cmp2;
            documentId = record->cmp1;
            wantNew = false;
            if (tag == kChordPlacementTag1 || tag == kChordPlacementTag2) {
                // The document's own incidents under these two numbers go first, so that the
                // library's replace them instead of being added behind them.
                const int16_t existing = CountDetailIncidents(tag, record->cmp1, record->cmp2);
                if (existing > 0)
                    DeleteDetailRecords(tag, record->cmp1, record->cmp2, 0, existing);
            }
        } else if (packet->packetFamily == kPacketFamilyOther) {
            libraryId = static_cast<const OTLIB*>(packet)->recordNumber;
            documentId = 1;
            if (tag == kChordSuffixType) {
                // These kinds keep the library's number, so whatever the document holds under that
                // number is deleted before the first incident is stored. Later incidents come
                // through TakeIncident, which deletes nothing.
                single = true;
            } else if (tag == kChordSuffixDataType || tag == kLayerOptionsType || tag == kPlaybackOptionsType) {
                single = tag == kChordSuffixDataType;
                wantNew = false;
                documentId = libraryId;
                DeleteAllOtherRecordsOfCmper(tag, libraryId);
            }
        } else {
            // A packet of no record kind has no place here: passed over.
            return ReadNextLibPacket(file.cursor) == 0;
        }
        // The change count shows afterwards whether the importer moved the cursor although it took
        // nothing. Reading on in that case would skip a packet that nobody has looked at.
        const uint64_t before = file.cursor.changes;
        int16_t stored = -1;
        bool taken = false;
        if (detail) {
            taken = ImportDetailWithReferences(file, tag, libraryId, cmp2, false, wantNew, &documentId, &count, false,
                                               true, &abort, &stored);
        } else {
            taken = ImportRecordWithReferences(file, tag, libraryId, false, wantNew, &documentId, &count, single,
                                               true, &abort, &stored);
        }
        if (!taken) {
            // Returning true here leaves `reading` false, so the next packet opens a record of its
            // own.
            if (abort || file.status != 0)
                return false;
            // Never stay on a packet that could not be taken.
            return file.cursor.ChangedSince(before) || ReadNextLibPacket(file.cursor) == 0;
        }
        if (tag == kChordSuffixType && file.usedRecords) {
            // MapChordSuffix depends on this note of library id and document id. The call gets a
            // copy because it takes a pointer, and documentId must stay as it is for the incidents
            // still to come.
            uint16_t mapped = documentId;
            file.usedRecords->LookupOrAdd(kChordSuffixType, libraryId, &mapped);
        }
        if (tag == kOpenChordDetailTag && stored >= 0)
            MapChordSuffix(stored);
        reading = true;
        return true;
    }

    LIBFILE& file;
    uint16_t tag = 0;
    uint16_t libraryId = 0;
    uint16_t documentId = 0;
    uint16_t cmp2 = 0;
    int16_t count = 0;
    bool detail = false;
    bool single = false;
    bool reading = false;
    bool abort = false;
};

}  // namespace library_open_detail

using namespace library_open_detail;

int32_t ImportKindNameId(uint16_t type)
{
    // Type 125 gives 7530, while 163 is not in the table and gives 0, upon which
    // ShowImportKindStatus falls back to the status text without a name.
    for (const KindName& entry : kKindNames)
        if (entry.type == type)
            return entry.stringId;
    return 0;
}

void ShowImportKindStatus(uint16_t type)
{
    const int32_t nameId = ImportKindNameId(type);
    if (nameId == 0) {
        SetStatusText(kLibraryUnnamedKindStatus);
        return;
    }
    char name[kKindNameSize] = {};
    LoadResString(nameId, name, kKindNameSize);
    SetStatusText(kLibraryKindStatus, name);
}

bool ImportKeyFormats(LIBFILE& file)
{
    while (LibraryPacketType(file) == kKeyFormatType) {
        GroupTurn turn(file);
        uint16_t keyFormat = 0;
        if (!ImportKeyFormat(file, &keyFormat, true))
            return false;
        // A turn that stood still ends this group but not the import: the result is still true,
        // unlike after a failed read, which makes ImportLibraryPackets abort.
        if (turn.Stood())
            break;
    }
    return true;
}

bool ImportShapes(LIBFILE& file)
{
    while (LibraryPacketType(file) == kShapeType) {
        uint16_t libraryNumber = 0;
        uint16_t documentNumber = 0;
        GroupTurn turn(file);
        if (!ImportShape(file, &libraryNumber, &documentNumber, true))
            return false;
        if (turn.Stood())
            break;
    }
    return true;
}

void ImportTextRepeatDefs(LIBFILE& file)
{
    // Taken before the loop: the merge below treats the definitions from this id on as the
    // imported ones.
    const uint16_t first = FindFreeTextRepeatDefId();
    while (LibraryPacketType(file) == kTextRepeatType) {
        uint16_t libraryId = 0;
        uint16_t documentId = 0;
        GroupTurn turn(file);
        if (!ImportTextRepeatDef(file, &libraryId, &documentId, true))
            break;
        // The upgrade works on the stored definition and comes before the merge, so that the merge
        // compares records in one layout.
        UpgradeDefinitionRead(file, kTextRepeatType, documentId);
        if (turn.Stood())
            break;
    }
    DupMergeContext context;
    MergeDuplicateTextRepeatDefs(context, first, false);
}

void ImportTextExprDefs(LIBFILE& file)
{
    const uint16_t first = NewTextExprDefID();
    // A run of older expression packets never joins one read before.
    file.olderTextExprLastId = 0;
    while (LibraryPacketType(file) == kTextExprLibType) {
        GroupTurn turn(file);
        const uint32_t id = ImportTextExprGroup(file, true);
        // 0 ends the group without aborting the import, so the expressions stored before it remain
        // and are still merged. Any other value carries the new id in its low 16 bits, hence the
        // cast below.
        if (id == 0)
            break;
        UpgradeDefinitionRead(file, kTextExprLibType, uint16_t(id));
        if (turn.Stood())
            break;
    }
    DupMergeContext context;
    MergeDuplicateTextExprDefs(context, first, false);
}

void ImportShapeExprDefs(LIBFILE& file)
{
    const uint16_t first = NewShapeExprDefID();
    while (LibraryPacketType(file) == kShapeExprLibType) {
        GroupTurn turn(file);
        const uint32_t id = ImportShapeExprGroup(file, true);
        if (id == 0)
            break;
        UpgradeDefinitionRead(file, kShapeExprLibType, uint16_t(id));
        if (turn.Stood())
            break;
    }
    DupMergeContext context;
    MergeDuplicateShapeExprDefs(context, first, false);
}

void ImportArticDefs(LIBFILE& file)
{
    const uint16_t first = FindFreeArticDefId();
    while (LibraryPacketType(file) == kArticDefLibType) {
        GroupTurn turn(file);
        const int32_t id = ImportArticDef(file, true);
        // The test takes in negative results: -15 cast to 16 bits would be 65521 and would be
        // upgraded as though it were an id.
        if (id <= 0)
            break;
        UpgradeDefinitionRead(file, kArticDefLibType, uint16_t(id));
        if (turn.Stood())
            break;
    }
    DupMergeContext context;
    MergeDuplicateArticDefs(context, first, false);
}

void ImportCustomLines(LIBFILE& file)
{
    const uint16_t first = NewCustomLineID();
    // The cast gives null for an absent packet as well as for one of another class, and either
    // ends the loop.
    while (const auto* packet = dynamic_cast<const SSLINESTYLELIB*>(file.cursor.packet)) {
        // A line without an id of its own cannot be told apart from the
        // next: it ends the group.
        GroupTurn turn(file);
        // The order of the three tests matters: the line's number is read from the packet before
        // the paste may move the cursor, and Stood has a meaning only after the paste.
        if (packet->lineId == 0 || PasteClipCustomLine(file, packet->lineId, true, true) == 0 || turn.Stood())
            break;
    }
    DupMergeContext context;
    MergeDuplicateCustomLines(context, first);
}

void ImportExecShapes(LIBFILE& file)
{
    // An executable shape brings an ordinary shape with it, and it is these shapes that are merged
    // below, so the id noted is a shape number.
    const uint16_t first = NewShapeNumber();
    while (LibraryPacketType(file) == kExecShapeType) {
        ExecShapeRecord record;
        GroupTurn turn(file);
        if (ImportExecShapeGroup(file, &record, true) == 0 || turn.Stood())
            break;
    }
    DupMergeContext context;
    MergeDuplicateShapes(context, first);
}

bool ImportLibraryPackets(LIBFILE& file, bool* redraw, bool* instruments)
{
    // The cursor must hold a packet before a type can be chosen, so it is emptied and the first
    // packet read here. A library without packets gives -17, which leaves the status alone and
    // counts as not aborted.
    file.cursor.Clear();
    const int32_t status = ReadPastEndPackets(file);
    if (status != 0) {
        if (status != -17)
            file.status = status;
        return false;
    }
    bool aborted = false;
    while (!aborted && file.cursor.packet && LibraryPacketType(file) != 0) {
        const uint16_t type = LibraryPacketType(file);
        ShowImportKindStatus(type);
        // Many kinds can bring shapes along, so the next shape number is noted before every group
        // and the shapes added since are merged after it, whatever the kind.
        const uint16_t firstShape = NewShapeNumber();
        switch (type) {
        case kOptionTable38Type:
            ImportOptionTable38(file);
            *redraw = true;
            *instruments = false;
            break;
        case kOptionTable54Type:
            ImportOptionTable54(file);
            *redraw = true;
            *instruments = false;
            break;
        case kClefDefinitionsType:
            ImportClefDefinitions(file);
            *redraw = true;
            *instruments = false;
            break;
        case kDocumentOptionsType:
            // The importers that return bool can abort the whole import. The void ones can only
            // leave an error in the file's status, after which the next group is still tried.
            aborted = !ImportDocumentOptions(file);
            *redraw = true;
            *instruments = false;
            break;
        case kPageFormatsType:
            ImportPageFormats(file);
            *redraw = true;
            *instruments = false;
            break;
        case kLayoutRecordsType:
        case kLayoutOptionsPacketType:
            ImportLayoutRecords(file);
            *redraw = false;
            *instruments = false;
            break;
        case kStaffStylesType:
            ImportStaffStyles(file);
            *redraw = true;
            *instruments = true;
            break;
        case kCustomLineType:
            ImportCustomLines(file);
            break;
        case kArticDefLibType:
            ImportArticDefs(file);
            break;
        case kPercussionMapsType:
        case kPercussionMapPacketType:
            file.ImportPercussionMaps();
            *redraw = true;
            *instruments = true;
            break;
        case kExecShapeType:
            ImportExecShapes(file);
            break;
        case kKeyFormatType:
            aborted = !ImportKeyFormats(file);
            break;
        case kShapeType:
            aborted = !ImportShapes(file);
            break;
        case kShapeExprLibType:
            ImportShapeExprDefs(file);
            break;
        case kTextExprLibType:
            ImportTextExprDefs(file);
            break;
        case kTextRepeatType:
            ImportTextRepeatDefs(file);
            break;
        // Nothing is stored for a category that stands at the start of a group; the read after the
        // switch moves past its packet.
        case kMarkingCategoryLibType:
            break;
        default: {
            GenericGroup group(file);
            aborted = group.Run(instruments);
            break;
        }
        }
        DupMergeContext context;
        MergeDuplicateShapes(context, firstShape);
        if (aborted)
            break;
        // The packet at the cursor, normally the end packet on which the importer stopped, is left
        // behind here. After an early stop the packet that follows chooses an importer afresh.
        const int32_t next = ReadPastEndPackets(file);
        if (next != 0) {
            // The first error wins: a read failure is recorded only when the importer has not
            // already left a status of its own.
            if (next != -17 && file.status == 0)
                file.status = next;
            break;
        }
    }
    return aborted;
}

bool ImportLibraryFile(LIBFILE& file, bool report)
{
    int32_t status = OpenLibraryFile(file, kFileKindLibrary);
    // Kept apart from `status`, because the search for the library block may fail on a file that
    // did open and that must still be closed.
    bool opened = status == 0;
    // Version 0 is a bare packet stream, which has no block to look for; its packets start where
    // the file was opened.
    if (opened && file.version != 0) {
        int32_t length = 0;
        status = FindDocumentBlock(file, kLibraryBlockType, &length);
    }
    bool redraw = false;
    bool instruments = false;
    if (status == 0) {
        const HCURSOR previous = SetCursor(WaitCursor);
        // The list belongs to this function: it is made for one import and deleted on both ways
        // out. The importers use it to give a definition that is referred to twice the same new
        // id.
        file.usedRecords = new (std::nothrow) LIBRUSEDFILE();
        if (!file.usedRecords || !file.usedRecords->ResizeStorage(kOpenUsedRecordRoom, true)) {
            delete file.usedRecords;
            file.usedRecords = nullptr;
            SetCursor(previous);
            file.Close();
            return false;
        }
        // Cleared so that the status read after the import tells only of the import itself.
        file.status = 0;
        StartUndoEdit(kUndoOpenLibrary, 0, 0, nullptr, 0, nullptr);
        const bool aborted = ImportLibraryPackets(file, &redraw, &instruments);
        // The older layouts' temporary copies never outlive the import.
        EndLibraryRecordUpgrade();
        // Importers delete document records before they store the library's. Cancelling the edit
        // is what brings those records back after an abort.
        if (aborted)
            CancelUndoEdit();
        else
            EndUndoEdit(0, 0);
        delete file.usedRecords;
        file.usedRecords = nullptr;
        // Must be read before the file is closed below. It replaces the status of the opening,
        // which was 0 on this path.
        status = file.status;
        SetCursor(previous);
    }
    if (opened)
        file.Close();
    // A cancelled font question is the user's own choice and so gets a status text even when
    // `report` is set. -17 is the normal end of the data and counts as success.
    if (status == kLibErrorFontCancelled) {
        SetStatusText(kLibraryFontCancelledStatus);
    } else if (status != 0 && status != -17) {
        if (report)
            ReportVelmarError(status, file);
    } else {
        SetStatusText(kLibraryOpenedStatus, file.GetPath());
        if (file.convertTexts && GetShowConversionResultsPref())
            ShowConversionResults(file.textConversion);
    }
    if (file.convertTexts)
        SetEncodingChangedMarker(0);
    if (instruments)
        RefreshInstrumentListModel();
    if (redraw)
        UpdateDocumentViews(0);
    return true;
}

void EnsureUserFolderOnce()
{
    static bool done = false;
    if (done)
        return;
    // Set before the call, so a folder that could not be made is not tried again in this run.
    done = true;
    EnsureUserLevelFolder(kUserLibraryFolder, false, false);
}

bool OpenLibraryCommand(HWND parent)
{
    EnsureUserFolderOnce();
    LIBFILE file;
    if (!DoOpenFileDialog(parent, &file, kLibraryOpenFileKind, kOpenDialogFlags))
        return false;
    // The result is not passed on: true from this command means only that a file was chosen.
    ImportLibraryFile(file, true);
    return true;
}
