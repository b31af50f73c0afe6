/*
 * Brings a loaded document from older record layouts to the current one by walking an ordered
 * table of conversions. UpgradeDocument copies the version words from the header into an
 * UpgradeRun, refuses four beta builds before anything is changed, then runs those rows of
 * kUpgradeRows whose condition accepts that run. Rows pass results on through the stored records,
 * the option globals and a few fields of the run, so a row may rest on what earlier ones left.
 * HeldOptionRows stands around each row that runs and decides when the option globals are loaded
 * and stored. UpgradeDisplay keeps the status bar and notice for the same stretch, and the
 * integrity flag in the header is settled after both are finished.
 */
#include "velmar/docload/document_upgrade.h"

#include <strings.h>

#include <cstring>

#include "velmar/datacheck/font_cleanups.h"
#include "velmar/datacheck/font_replacement.h"
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/options/document_options.h"
#include "velmar/options/option_record_defaults.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/services/progress_services.h"
#include "velmar/db/current_state.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_cursors.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_older_steps.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/options/tie_options.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/layout/gfhold_pre2k4v14.h"
#include "velmar/records/mspec.h"
#include "velmar/maps/key_based_map_upgrade.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/eregion.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/stvlist.h"
#include "win32/winuser.h"
#include "velmar/records/staff_spec.h"
#include "resources/resource_ids.h"

const char kRefusedBetaMessage[] =
    "Files saved in Stavio beta versions 2k7.b35 through 2k7.b38 cannot be opened in 2k7.b39 or later.";

// A plain flag, not a nesting count. UpgradeDocument raises it after the beta check, keeps it up
// through the rows and the integrity decision, and lowers it before returning 0; the refusal
// return leaves it untouched.
uint8_t gUpgradeInProgress = 0;

bool IsUpgradeInProgress() { return gUpgradeInProgress != 0; }

namespace {

// The four broken beta builds, without the development bit.
constexpr uint32_t kFirstRefusedBeta = 0x0C000223;
// Inclusive, so the refused builds are 0x0C000223, 224, 225 and 226.
constexpr uint32_t kLastRefusedBeta = 0x0C000226;
// Masked out before the range test, so 0x0C008224 is refused just as 0x0C000224 is.
constexpr uint32_t kDevelopmentBuildBit = 0x8000;

// Full scale of the status bar. The display's destructor sets the position to this value, so the
// bar ends full even when few rows ran.
constexpr int32_t kUpgradeProgressRange = 280;
constexpr int kConvertingStatusText = IDS_CONVERTING_STATUS_TEXT;
constexpr int kConvertedStatusText = IDS_CONVERTED_STATUS_TEXT;

// Saving-program versions that decide the integrity-checked flag.
constexpr uint32_t kIntegrityCheckFrom = 0x06000109;
// From this version on the header's flag is left as it was read. Below kIntegrityCheckFrom the
// flag is set without a check, and between the two the check runs first.
constexpr uint32_t kIntegrityKeptFrom = 0x06010000;
constexpr uint8_t kHeaderFlagIntegrityChecked = 0x02;

constexpr char kPageFormatBetaMessage[] =
    "Please check your values in Page Format for Score. The values cannot be converted correctly in this beta file.";

constexpr uint16_t kToolSlotTag = 141;
// Six 16-bit words make the 12 bytes of one incident; the local buffers handed to LoadOtherRecord
// are sized by it.
constexpr int16_t kOtherRecordWords = 6;
constexpr int32_t kDefaultFontTextEntry = 0;

// Everything one call keeps while the rows run.
struct UpgradeRun {
    // The version word that most rows test. Without a header it stays 0, which counts as older
    // than every version, so such a document passes all the plain "less than" tests and fails
    // those that also set a lower bound.
    uint32_t file = 0;
    // A second version word from the same stamp. It can be older than `file`, so rows that test it
    // may run on a document whose `file` is already current.
    uint32_t savedData = 0;
    // Version of the program that saved the document. It decides the beta refusal, and one row
    // tests it together with `file`.
    uint32_t program = 0;
    // May be null, even while rows run; a row that uses it has to test it first.
    DocumentFileHeader* header = nullptr;
    // Code 2 is the one that leaves word 2 of option 51 alone in the 0x0B00020D row; for other
    // codes that row adds one.
    int32_t platformCode = 2;
    // Bits 0x01 and 0x02 each switch off one conversion of files below 0x03000000: the measure
    // expressions and the note-id details.
    uint8_t oldFormatFlags = 0;
    // When true, it switches off the same two conversions that the bits of oldFormatFlags control.
    bool transport = false;
    // Raised by a row in the upper part of the table and tested by the FixSymbolFontDefaults row
    // much further down, so the first must stay above the second.
    bool pre30 = false;
    // Owner window for the message boxes of the rows. Stays null when no notice is shown.
    HWND notice = nullptr;
    // Filled by the tie-options row for files below 0x03800206 and read again by the
    // tie-alterations row near the end of the table. Both have the same version limit, so the
    // reader never meets an unfilled holder; change the two limits together.
    OldOptionHolder oldOptions;
};

// How a row stands to the document options (the option globals and the
// option records they are loaded from and stored into).
enum class RowOptions : uint8_t {
    // The row reads and writes option records as it needs.
    kOwn,
    // The row's step runs on the option globals loaded from the records and
    // has them stored afterwards; it touches no option record of its own
    // except through the store of an option group's globals.
    kHeld,
    // The row neither reads nor writes an option record; it may read the
    // option globals.
    kApart,
};

// One conversion. `runs` is asked when the row's turn comes, not beforehand, so it sees what
// earlier rows did to the run and the document. Both members are plain function pointers, so the
// lambdas in the table cannot capture; whatever a row needs must come through UpgradeRun or from
// globals.
struct UpgradeRow {
    bool (*runs)(const UpgradeRun&);
    void (*apply)(UpgradeRun&);
    // The default is the cautious class: an unmarked row has pending globals stored before it and
    // makes the next held row load again. Mark a row kHeld or kApart only when its step meets the
    // terms given above.
    RowOptions options = RowOptions::kOwn;
};

// Loads and stores the option globals around the held rows that run. Every
// held row would load them before its step and store them after it. Once
// one of these rows has stored them, the records hold every option record a
// store makes: the rows of their own that follow change words of some of
// those records but delete none. A load then gives the globals that a store
// and another load give back, so the next held row loads once, and from
// then on the held rows go on with the globals as they are and the store
// waits for the last of them; an apart row runs among them as it is. A row
// of its own has the globals stored first, and the next held row loads
// them again from what that row left. With undo recording on, every held
// row keeps its own load and store (each store records its edits).
class HeldOptionRows {
public:
    HeldOptionRows() = default;
    // A copy would keep its own idea of whether the one set of globals is loaded, and could store
    // them twice or not at all.
    HeldOptionRows(const HeldOptionRows&) = delete;
    HeldOptionRows& operator=(const HeldOptionRows&) = delete;

    // Traced with undo recording off for rows held, held, held, own, held: the first loads and
    // stores at once, the second loads and keeps, the third does neither, the own row triggers the
    // store, and the last loads again. Its store then waits for Finish.
    void Before(RowOptions options)
    {
        if (options == RowOptions::kHeld) {
            // The globals still carry what the previous held row left, and that may not be in the
            // records yet. Loading here would throw those changes away.
            if (loaded)
                return;
            // `stored` stays true from the first store until Finish, so every load after that one
            // counts as a reload whose store may wait.
            if (stored)
                reloaded = true;
            LoadDocumentOptions();
            loaded = true;
            return;
        }
        // Nothing is stored or reset, so a store that is waiting goes on waiting across this row.
        if (options == RowOptions::kApart)
            return;
        // A row of its own works on the records, so globals not yet stored must reach them first;
        // otherwise the row would read old words, and a later store would overwrite what it wrote.
        StoreIfLoaded();
        reloaded = false;
    }

    // Stores at once in two cases: no store came before this load, or undo recording is on. In the
    // second case the store also clears `loaded`, which is what gives every held row its own load.
    // Rows of the other two classes do nothing here.
    void After(RowOptions options)
    {
        if (options == RowOptions::kHeld && (!reloaded || UndoRecordingState == kUndoRecordingOn))
            StoreIfLoaded();
    }

    // Has to be called after the last row, because there is no destructor that would make up for a
    // store still waiting. It also returns the object to its starting state.
    void Finish()
    {
        StoreIfLoaded();
        stored = reloaded = false;
    }

private:
    // Clears `loaded` as it stores, so a second call in a row does nothing. After and Finish can
    // therefore both call it without asking first.
    void StoreIfLoaded()
    {
        if (!loaded)
            return;
        SaveDocumentOptions();
        loaded = false;
        stored = true;
    }

    // The globals hold the document's options and may be ahead of the records.
    bool loaded = false;
    // At least one store has been made in this run, so the records hold everything that a store
    // writes.
    bool stored = false;
    // The present load came after such a store, which is the condition for putting the next store
    // off.
    bool reloaded = false;
};

// Every incident of every cmper of an other tag, as 12-byte records, handed
// to `change`; a record is stored again only when `change` answers true.
template <typename Change>
void ChangeEveryOtherIncident(uint16_t tag, Change change)
{
    // The cmpers are gathered before the first save, so writing records back does not disturb the
    // walk. A tag without records ends the function here.
    STVLIST<uint16_t> cmpers;
    if (!CollectOtherCmpers(tag, 0, 0xFFFF, cmpers))
        return;
    for (int32_t i = 0; i < cmpers.GetCount(); ++i) {
        const uint16_t cmper = cmpers.GetItems()[i];
        const int16_t count = CountOtherIncidents(tag, cmper);
        for (int16_t incident = 0; incident < count; ++incident) {
            int16_t words[kOtherRecordWords] = {};
            // A failed load skips the incident without calling `change`, so the zeroed buffer is
            // never written over a record.
            if (LoadOtherRecord(tag, cmper, incident, words, nullptr) && change(words))
                SaveOtherRecord(tag, cmper, incident, words);
        }
    }
}

}  // namespace

// The seventeen old tie-setting words in the order the holder keeps them.
OldTieSettings TieSettingsOf(const OldOptionHolder& holder)
{
    // The holder keeps the last word apart, as `flags`. That is why the loop stops one short of
    // kOldTieSettingWords and the final slot is filled separately.
    OldTieSettings settings;
    for (int32_t i = 0; i < kOldTieSettingWords - 1; ++i)
        settings.w[i] = holder.values[i];
    settings.w[kOldTieSettingWords - 1] = int16_t(holder.flags);
    return settings;
}

namespace {

// Copies font, size and effects as they stand at the time of the call, so the order of calls
// matters: the rows below copy 31 to 33 and, in a later row, 33 to 39, which lets one font travel
// through all three entries.
void CopyDefaultFont(int32_t from, int32_t to)
{
    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(from, &font, &size, &effects);
    SetDefaultFontSpec(to, font, size, effects);
}

// Staff records lose the two old bits of word 5; measure specs lose bit
// 0x4000 of their auxflag.
void ClearOldStaffAndMeasureBits()
{
    ChangeEveryOtherIncident(kStaffRecordTag, [](int16_t* w) {
        // Answering false for a record without the two bits spares it a needless save.
        if ((w[5] & 0x00C0) == 0)
            return false;
        // Only bits 0x0080 and 0x0040 go: 0x01C5 becomes 0x0105.
        w[5] = int16_t(w[5] & ~0x00C0);
        return true;
    });
    // The staff records are already done at this point, so without a manager only the measure half
    // is left out.
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    if (!mgr)
        return;
    // Measures count from 1, and the first number that is not valid ends the walk. A measure that
    // fails to load is passed over without ending it.
    for (int32_t measure = 1; mgr->IsValidMeasure(measure); ++measure) {
        MeasSpecData record;
        if (!mgr->LoadMeasure(measure, &record) || (record.auxflag & kAuxflagNoCourtesy) == 0)
            continue;
        record.auxflag = uint16_t(record.auxflag & ~kAuxflagNoCourtesy);
        mgr->SaveMeasure(measure, record, false);
    }
}

// Option 60 from option 20's word 5 and option 21's words 0, 1, 3, 2; an
// option the document lacks gives the value a new document has.
void BuildOption60()
{
    OptionWords source20;
    OptionWords source21;
    // Each source falls back on its own, so a document with option 20 but no option 21 mixes its
    // own word with default ones.
    if (!LoadUpgradeOption(20, source20))
        GetDefaultOptionRecord(20, source20.w);
    if (!LoadUpgradeOption(21, source21))
        GetDefaultOptionRecord(21, source21.w);
    // Words 2 and 3 of option 21 change places. With word 5 of option 20 equal to 9 and option 21
    // starting 1, 2, 3, 4, the result is 9, 1, 2, 4, 3, 0.
    OptionWords words;
    words.w[0] = source20.w[5];
    words.w[1] = source21.w[0];
    words.w[2] = source21.w[1];
    words.w[3] = source21.w[3];
    words.w[4] = source21.w[2];
    words.w[5] = 0;
    SaveUpgradeOption(60, words);
}

// The twelve tool bytes of tool-slot record 9 become twelve 32-bit values.
void WidenToolSlotBytes()
{
    constexpr uint16_t kToolSetCmper = 9;
    uint8_t bytes[12] = {};
    // Without the record nothing is written, so a document that lacks it does not gain one filled
    // with zeros.
    if (!LoadOtherRecord(kToolSlotTag, kToolSetCmper, 0, bytes, nullptr))
        return;
    // The bytes are unsigned, so 0xFF widens to 255 and not to -1. The result takes 48 bytes
    // instead of 12 under the same tag and cmper, and the row's version test is what keeps a
    // widened record from being widened again.
    int32_t values[12] = {};
    for (int i = 0; i < 12; ++i)
        values[i] = bytes[i];
    SaveUpgradeOptionArray(kToolSlotTag, kToolSetCmper, values, int32_t(sizeof values));
}

// Option words that the later layout keeps as bits of one flag word, which
// becomes word 1 of option 55.
void FoldOptionWordsIntoFlags()
{
    // The start value matters for bits that no source word decides: 0x0010 is never touched below
    // and so is set in every result. With the five source words all zero the outcome is 0x00B0;
    // with all of them nonzero it is 0x01FF.
    uint16_t flagWord = 0x001A;
    // Sets or clears, so a zero source word also removes a bit that the start value carried, as
    // with 0x0008 and 0x0002.
    auto setBits = [&](uint16_t bits, bool on) {
        flagWord = uint16_t(on ? (flagWord | bits) : (flagWord & ~bits));
    };
    ChangeOptionStored(23, [&](OptionWords& o) {
        setBits(0x0008, o.w[5] != 0);
        // The source word is cleared once its bit has been taken, here and in options 30 and 36,
        // so the setting does not live on in two places.
        o.w[5] = 0;
    });
    ChangeOptionStored(30, [&](OptionWords& o) {
        setBits(0x0001 | 0x0100, o.w[4] != 0);
        o.w[4] = 0;
    });
    ChangeOptionStored(36, [&](OptionWords& o) {
        setBits(0x0040, o.w[0] != 0);
        o.w[0] = 0;
        setBits(0x0002, o.w[5] != 0);
        o.w[5] = 0;
    });
    // Must come last. Word 1 of option 55 is itself a source, so it is read for bit 0x0004 before
    // the finished flag word replaces it, and by then the bits of the other options must be in.
    ChangeOptionStored(55, [&](OptionWords& o) {
        setBits(0x0004, o.w[1] != 0);
        setBits(0x0020 | 0x0080, true);
        o.w[1] = int16_t(flagWord);
    });
}

// Frame holders that do not hold the two incidences of the intermediate
// layout cannot be brought to the current one and go.
void DeleteUnreadableFrameHolders()
{
    // Keys (staff << 16 | measure) first: deleting moves the cursor's ground.
    STVLIST<uint32_t> unreadable;
    DetailRecCursor cursor(kFrameHolderTag, -1);
    uint32_t last = 0;
    while (cursor.Next()) {
        // The staff is widened before the shift, so numbers from 0x8000 up keep their value. Staff
        // 3, measure 12 gives 0x0003000C.
        const uint32_t key = uint32_t(cursor.key.cmp1) << 16 | cursor.key.cmp2;
        // One holder can have several incidents, and they come one after another, so comparing
        // with the previous key is enough to test each holder once. `last` starts at 0, so key 0
        // counts as already seen.
        if (key == last)
            continue;
        last = key;
        GFHOLD_pre2K4v14 holder;
        // A failed load is the whole test: it means that the holder is not in the intermediate
        // layout.
        if (!holder.Load(cursor.key.cmp1, cursor.key.cmp2))
            unreadable.Add(key);
    }
    for (int32_t i = 0; i < unreadable.GetCount(); ++i) {
        const uint32_t key = unreadable.GetItems()[i];
        DeleteGFHOLD(uint16_t(key >> 16), uint16_t(key & 0xFFFF));
    }
}

// Category lists lose their stored names (they show a name made from their
// number), and the default ones are made where missing.
void ResetCategoryStaffLists()
{
    // NextListNum moves this on from one list to the next; 0 puts the start before the first list.
    int16_t number = 0;
    while (ShowStaffList::NextListNum(SL_TYPE_CATEGORY, number)) {
        // The stored name is not read: it is cleared at once.
        ShowStaffList list(SL_TYPE_CATEGORY, number, false);
        list.SetName("");
        list.Save(number);
    }
    // Runs after the loop, so the lists made here do not go through the clearing of names.
    EnsureDefaultStaffLists();
}

// For rows that run whenever the table is walked. A document that is current in both version words
// never gets that far, so these do not run on it.
bool Always(const UpgradeRun&) { return true; }

// The conversions in the order the record layouts changed; the order is
// binding (some rows set a value that a later row sets again).
const UpgradeRow kUpgradeRows[] = {
    {Always, [](UpgradeRun& r) { MoveDetailTagsPre30(r.file); }},
    {[](const UpgradeRun& r) { return r.file < 0x03200208; }, [](UpgradeRun&) { UpgradeFontNameRecords(); }},
    {Always, [](UpgradeRun&) { InitStandardFonts(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03000000; },
     [](UpgradeRun&) {
         EnsureRecord128();
         UpgradeShapeRecordsPre30();
         UpgradeShapeRefDetails();
         UpgradeShapeExprDefsPre30();
         // The values given to StepUpgradeProgress grow down the table, from 4 here to 157 near
         // the end. Keep that order when adding a step.
         StepUpgradeProgress(4);
         RebuildEntriesFromLegacyBlocks();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03000000 && !r.transport && (r.oldFormatFlags & 0x01) == 0; },
     [](UpgradeRun&) { UpgradeOldMeasureExpressions(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03000000 && !r.transport && (r.oldFormatFlags & 0x02) == 0; },
     [](UpgradeRun&) { UpgradeNoteIdDetailsPre30(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03000000; },
     [](UpgradeRun& r) {
         r.pre30 = true;
         UpgradeEntryFlagsPre30();
         UpgradeFrameOptionsPre30();
         UpgradeInstPlayRecordsPre30();
         UpgradeRecord239Pre30();
         ClearDetail1077Word4();
         UpgradeArticDefsPre30();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03000211; },
     [](UpgradeRun& r) { UpgradeCompositeTimeSigs(r.file); }},
    {[](const UpgradeRun& r) { return r.file < 0x03000210; }, [](UpgradeRun&) { UpgradeBeatChartsPre30(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03000000; },
     [](UpgradeRun&) {
         UpgradeOssiaHeadersPre30();
         UpgradeFrameScalePre30();
         UpgradeStaffRecordsPre30a();
         UpgradeClefListsPre30();
         DeleteAllOtherRecordsOfTag(266);
         DeleteAllOtherRecordsOfTag(259);
     }},
    {Always, [](UpgradeRun& r) { UpgradeDocumentOptionsEarly(r.file, r.savedData); }},
    {Always,
     [](UpgradeRun&) { LoadUpgradeOptionArray(38, kUpgradeOptionCmper, UpgradeOptionArray38, kOptionArray38Size); }},
    {[](const UpgradeRun& r) { return r.file < 0x03000000; },
     [](UpgradeRun&) {
         UpgradeRecord253Pre30();
         UpgradeTextExprDefsPre30();
         UpgradeCaretSpacingPre30();
         UpgradeNoteExprAssignsPre30();
         UpgradeMeasExprAssignFlagsPre30();
         UpgradePageTextRecordsPre30();
         UpgradePlaybackOptionsPre30();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03000211; }, [](UpgradeRun& r) { UpgradeOptionArrays193(r.file); }},
    {[](const UpgradeRun& r) { return r.file < 0x03000210; }, [](UpgradeRun&) { UpgradeRecord160Pre30b(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03000000; },
     [](UpgradeRun&) {
         StepUpgradeProgress(16);
         DeleteAllOtherRecordsOfCmper(258, kUpgradeOptionCmper);
         DeleteRecords267();
         UpgradeMeasNumbRegionsPre30();
         UpgradeTextRepeatEnclosuresPre30();
         MoveSpecialIULists();
         LoadAllShapes();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03000214; },
     [](UpgradeRun&) {
         SplitRepeatRecordsPre30();
         ClearDetail1066Word4();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03000215; }, [](UpgradeRun&) { UpgradeDetail1079Flags(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03200207; },
     [](UpgradeRun&) {
         DeleteRecords249();
         UpgradeTimeSigAbbrev();
         ConvertExpressionSpansToSmartShapes();
     }},
    {[](const UpgradeRun& r) { return r.savedData < 0x0301030E || r.file == 0x03200207; },
     [](UpgradeRun&) { SetDefaultFont17(); }},
    {[](const UpgradeRun& r) { return r.savedData < 0x0301030F; },
     [](UpgradeRun&) {
         StepUpgradeProgress(21);
         for (uint16_t tag : {1086, 1085, 1088, 1084, 1087})
             DeleteAllDetailRecordsOfCmp1(tag, 514);
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03300000; },
     [](UpgradeRun& r) {
         UpgradeArticDefsPre33();
         // Files below 0x03000000 had their entries rebuilt from the legacy blocks by a row near
         // the top, so this step is for the newer ones alone.
         if (r.file >= 0x03000000)
             UpgradeEntryNoteCounts();
         RepackCompositeTimeSigs();
         ChangeOptionWhenPresent(50, [](OptionWords& o) { o.w[2] = o.w[3]; });
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03300002; },
     [](UpgradeRun&) {
         RepackIULists();
         DeleteFlaggedMeasExprAssigns();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03300003; },
     [](UpgradeRun&) {
         UpgradeTupletsPre33();
         ChangeOptionWhenPresent(34, [](OptionWords& o) {
             // Words 1 and 3 keep their value; the others grow twelvefold, so 6 becomes 72. The
             // largest word whose product still fits in 16 bits is 2730.
             for (int i : {0, 2, 4, 5})
                 o.w[i] = int16_t(o.w[i] * 12);
         });
         ChangeOptionWhenPresent(35, [](OptionWords& o) { o.w[2] = int16_t(o.w[2] * 12); });
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03500006; }, [](UpgradeRun&) { UpgradeOssiaStaves(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03500009; },
     [](UpgradeRun&) {
         OptionWords option30;
         LoadUpgradeOption(30, option30);
         // Option 16 becomes words 0 to 3 of option 30 followed by two zeros, which is why option
         // 30 is read first.
         ChangeOptionStored(16, [&](OptionWords& o) {
             for (int i = 0; i < 4; ++i)
                 o.w[i] = option30.w[i];
             o.w[4] = 0;
             o.w[5] = 0;
         });
         // Options 17 and 41 are replaced outright, so nothing of their earlier words is kept,
         // unlike options 26 and 51, where a single word changes.
         ChangeOptionStored(17, [](OptionWords& o) { o = OptionWords{{0, 0, 18, 18, 0, 0}}; });
         ChangeOptionWhenPresent(26, [](OptionWords& o) { o.w[5] = 195; });
         ChangeOptionStored(41, [](OptionWords& o) { o = OptionWords{{0, 0, 0, 224, 128, 24}}; });
         ChangeOptionWhenPresent(51, [](OptionWords& o) { o.w[4] = o.w[3]; });
         ClearOldStaffAndMeasureBits();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0350000A; },
     [](UpgradeRun&) {
         // The multimeasure-rest options take three words of the old record;
         // the rest of the array starts from the defaults of a new rest.
         OptionWords old39;
         // Read before anything is saved, because the new array goes to the same option and takes
         // the place of these words.
         LoadUpgradeOption(39, old39);
         MultiMeasRest array39;
         array39.measureWidth = old39.w[0];
         array39.numberOffset = old39.w[4];
         array39.shapeId = old39.w[5];
         SaveUpgradeOptionArray(39, kUpgradeOptionCmper, &array39, int32_t(sizeof array39));
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03500202; },
     [](UpgradeRun&) {
         UpgradeStaffRecordsPre35();
         StepUpgradeProgress(28);
         for (uint16_t tag = 42; tag <= 49; ++tag)
             ChangeOptionWhenPresent(tag, [](OptionWords& o) { o.w[1] = 0; });
         int16_t words[kOtherRecordWords] = {};
         if (LoadOtherRecord(kToolSlotTag, 10, 0, words, nullptr)) {
             const int16_t old = words[2];
             // Bit 0 moves to the top bit and bit 1 becomes the value 5: 1 gives 0x8000, 2 gives
             // 5, 3 gives 0x8005. Other bits of the old word are dropped.
             words[2] = int16_t(((old & 0x1) ? 0x8000 : 0) | ((old & 0x2) ? 5 : 0));
             SaveOtherRecord(kToolSlotTag, 10, 0, words);
         }
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03500206; },
     [](UpgradeRun&) {
         for (int32_t entry : {18, 19, 20, 21, 22, 23, 24, 25, 26, 44, 27})
             CopyDefaultFont(0, entry);
         CopyDefaultFont(13, 28);
         // This value does not last. Every file that reaches this row also passes the next row's
         // test, which sets entry 29 from entry 0.
         CopyDefaultFont(13, 29);
         BuildOption60();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03500208; }, [](UpgradeRun&) { CopyDefaultFont(0, 29); }},
    {[](const UpgradeRun& r) { return r.file >= 0x03200200 && r.file < 0x03500209; },
     [](UpgradeRun&) { UpgradeFrameOptionFlags(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0350020A; }, [](UpgradeRun&) { UpgradeOption54Widths(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03500303; },
     [](UpgradeRun&) {
         // The document's text font: the text entry of its default-font table.
         int16_t font = 0;
         GetDefaultFontSpec(kDefaultFontTextEntry, &font, nullptr, nullptr);
         // Only the font number comes from the text entry. Size 10 and no effects are fixed,
         // whatever that entry has.
         SetDefaultFontSpec(30, font, 10, 0);
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03600000; },
     [](UpgradeRun&) {
         NameUnnamedStaffLists();
         UpgradeTextAndPageRecords();
         ConvertPageHeaderTexts();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03600002; }, [](UpgradeRun&) { UpgradeStaffGroupsPre36(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03600003; }, [](UpgradeRun&) { ConvertStaffNamesToTextBlocks(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03600103; },
     [](UpgradeRun&) {
         ResolveMeasureNumberRegionOverlaps();
         UpgradeChannelPatchTable();
         UpgradeMeasExprAssignFlags();
         UpgradeMeasureNumberPositions();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03600105; }, [](UpgradeRun&) { UpgradePageSpecs(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03600107; },
     [](UpgradeRun&) {
         ConvertOldTextBlocks();
         // Entry 29 has been settled by the rows above by now. Moving this loop up would copy an
         // earlier font into entries 34 to 38.
         for (int32_t entry = 34; entry <= 38; ++entry)
             CopyDefaultFont(29, entry);
         CopyDefaultFont(4, 14);
         CopyDefaultFont(31, 33);
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03600108; }, [](UpgradeRun&) { UpgradeChordWords(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03700203; },
     [](UpgradeRun&) {
         ChangeOptionStored(20, [](OptionWords& o) { o.w[0] = 1; });
         UpgradeGroupFlags();
         ChangeOptionWhenPresent(51, [](OptionWords& o) { o.w[5] = o.w[3]; });
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03700204; },
     [](UpgradeRun&) { ChangeOptionStored(23, [](OptionWords& o) { o.w[4] = 1; }); }},
    {[](const UpgradeRun& r) { return r.file < 0x03700205; }, [](UpgradeRun&) { UpgradePageTextAssigns(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03700206; },
     [](UpgradeRun&) {
         CopyDefaultFont(33, 39);
         ConvertSystemStaffSizes();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03700207; }, [](UpgradeRun&) { AddFontCommandsToBlockTexts(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0370020A; },
     [](UpgradeRun&) {
         ConvertNamePositions();
         UpgradeGroupNameFlags();
         UnshareTextBlocks();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0370020C; },
     [](UpgradeRun&) {
         // Takes back the 1 that earlier rows put into these two words for older files, so the
         // steps in between run with 1 and the later ones with 0. Word 4 of option 23 changes once
         // more below, to 183.
         ChangeOptionStored(20, [](OptionWords& o) { o.w[0] = 0; });
         ChangeOptionStored(23, [](OptionWords& o) { o.w[4] = 0; });
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03800000; }, [](UpgradeRun&) { ConvertMetatools(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03800007; }, [](UpgradeRun&) { UpgradeOptionRecords42To49(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03800102; }, [](UpgradeRun&) { UpgradeStaffSystemSpecs(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03800104; }, [](UpgradeRun&) { UpgradeTieAlterations(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03800202; },
     [](UpgradeRun&) { ChangeOptionStored(23, [](OptionWords& o) { o.w[4] = 183; }); }},
    {[](const UpgradeRun& r) { return r.file < 0x03800205; },
     [](UpgradeRun&) {
         ChangeOptionStored(36, [](OptionWords& o) { o.w[1] = o.w[2] = o.w[3] = -24; });
         ChangeOptionStored(57, [](OptionWords& o) {
             // A relative change: 0 becomes -24 and 10 becomes -14. Running it twice would shift
             // the words twice, so it depends on the version test, while the fixed -24 in option
             // 36 does not.
             for (int i = 3; i <= 5; ++i)
                 o.w[i] = int16_t(o.w[i] - 24);
         });
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03800206; },
     [](UpgradeRun& r) {
         // The old words must be collected before the new arrays are saved, and they stay in the
         // run for the tie-alterations row near the end.
         CollectOldOptionWords(r.oldOptions);
         ConvertOldTieOptions(TieSettingsOf(r.oldOptions));
         DocOptions98To100 block;
         // The block takes the converted options out of the globals so that they can be saved as
         // records at once. Left in the globals alone, they would be replaced by the next
         // LoadDocumentOptions.
         block.CaptureFromGlobals();
         SaveUpgradeOptionArray(kTieOptionsTag, kUpgradeOptionCmper, block.options, kTieOptionsSize);
         SaveUpgradeOptionArray(kTieEndPointOffsetsTag, kUpgradeOptionCmper, block.endPointOffsets,
                                kTieEndPointOffsetsSize);
         SaveUpgradeOptionArray(kTieContoursTag, kUpgradeOptionCmper, block.contours, kTieContoursSize);
     }},
    {[](const UpgradeRun& r) { return r.file < 0x03800207; }, [](UpgradeRun&) { WidenToolSlotBytes(); }},
    {[](const UpgradeRun& r) { return r.pre30; }, [](UpgradeRun&) { FixSymbolFontDefaults(); }},
    {[](const UpgradeRun& r) { return r.file < 0x04000205; }, [](UpgradeRun&) { UpgradeFrameHolders98(); }},
    {[](const UpgradeRun& r) { return r.file < 0x04000207; },
     [](UpgradeRun&) {
         StepUpgradeProgress(58);
         RebuildLyricAlignTable();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0400020A; },
     [](UpgradeRun&) {
         StepUpgradeProgress(59);
         AddFontCommandsToLyrics();
         AddFontCommandsToTexts(2004, 8);
         // FoldOptionWordsIntoFlags, a few rows down, reads this word and turns its nonzero value
         // into bit 0x0002 of the flag word, so this row has to stay above it.
         ChangeOptionStored(36, [](OptionWords& o) { o.w[5] = 1; });
         ChangeOptionStored(37, [](OptionWords& o) { o.w[5] = 0; });
     }},
    {[](const UpgradeRun& r) { return r.file < 0x05000000; }, [](UpgradeRun&) { DeleteUnreadableFrameHolders(); }},
    {[](const UpgradeRun& r) { return r.file < 0x05000001; }, [](UpgradeRun&) { UpgradeBeamAlterations(); }},
    {[](const UpgradeRun& r) { return r.file < 0x05000002; },
     [](UpgradeRun&) {
         StepUpgradeProgress(62);
         FoldOptionWordsIntoFlags();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x05000003; }, [](UpgradeRun&) { ConvertOldStaffLists(); }},
    {[](const UpgradeRun& r) { return r.file < 0x05000005; },
     [](UpgradeRun&) {
         UpgradeMeasureSpecs();
         UpgradeIndependentSignatures();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x05000007; },
     [](UpgradeRun&) {
         StepUpgradeProgress(65);
         int16_t record128[kOtherRecordWords] = {};
         // The result is not tested because the buffer starts at zero: without record 128, word 1
         // of option 15 becomes 0. The record is deleted just after, so it has to be read here.
         LoadOtherRecord(128, 1, 0, record128, nullptr);
         ChangeOptionStored(15, [&](OptionWords& o) { o.w[1] = int16_t(record128[5] & ~0x3000); });
         DeleteOtherRecords(128, 1, 0, 0x7FFF);
         UpgradeOldestStaffRecords();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0500000C; }, [](UpgradeRun&) { ConvertChordDetails1079(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0500000D; },
     [](UpgradeRun&) {
         StepUpgradeProgress(67);
         ChangeOptionStored(50, [](OptionWords& o) { o.w[1] = 0; });
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0500000F; },
     [](UpgradeRun&) { ConvertNotationStylesToStaffStyles(); }},
    {[](const UpgradeRun& r) { return r.file < 0x05000103; }, [](UpgradeRun&) { ClearSmartShapeExtraWords(); }},
    {[](const UpgradeRun& r) { return r.file < 0x05000104; },
     [](UpgradeRun&) {
         StepUpgradeProgress(70);
         ResaveAllGroupSpecs();
         UpgradeRepeatRecords();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x05000205; },
     [](UpgradeRun&) {
         UnshareFrames();
         // Continues from the 0x05000007 row. A record 128 word of 0x3081 became 0x0081 there and
         // becomes 1 here; one without bit 0x0080 becomes 0. A second run would turn the 1 into 0,
         // since 1 lacks that bit.
         ChangeOptionStored(15, [](OptionWords& o) { o.w[1] = (o.w[1] & 0x0080) ? 1 : 0; });
     }},
    {[](const UpgradeRun& r) { return r.savedData < 0x05010209; }, [](UpgradeRun&) { UpgradeTabGroupStaves(); }},
    {[](const UpgradeRun& r) { return r.file < 0x06000008; }, [](UpgradeRun&) { CreateClefMetatools(); }},
    {[](const UpgradeRun& r) { return r.file < 0x06000009; }, [](UpgradeRun&) { UpgradeFretboards(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0600000A; }, [](UpgradeRun&) { ConvertClefDefinitions(); }},
    {[](const UpgradeRun& r) { return r.file < 0x06000102; },
     [](UpgradeRun&) {
         SplitNoteAlterations();
         ChangeOptionStored(15, [](OptionWords& o) { o.w[2] = o.w[3] = 3; });
     }},
    {[](const UpgradeRun& r) { return r.file < 0x06000103; },
     [](UpgradeRun&) {
         UpgradePageMarginOptions();
         UpgradePageFormatRecord();
         UpgradeFontTable92();
     }},
    {[](const UpgradeRun& r) { return r.file >= 0x06000002 && r.file < 0x06000103; },
     [](UpgradeRun& r) {
         // Purely a notice to the user: the rows go on after it. The row above has already
         // converted the page format, as its limit takes in all the files warned here.
         StvMessageBox(r.notice, MB_OK | MB_ICONINFORMATION, 0, "%s", kPageFormatBetaMessage);
     }},
    {[](const UpgradeRun& r) { return r.file < 0x06000002; }, [](UpgradeRun&) { ConvertSystemPositions(); }},
    {[](const UpgradeRun& r) { return r.file < 0x06000107; }, [](UpgradeRun&) { UpgradeMultimeasureRests(); }},
    {[](const UpgradeRun& r) { return r.file < 0x06000202 && r.program < 0x06000202; },
     [](UpgradeRun&) {
         // Brings the globals in line with the records as the rows above left them, before the
         // conversion runs. The row does this itself, outside HeldOptionRows, and no store
         // follows.
         LoadDocumentOptions();
         ConvertMeasureTextPositions();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x07000103; },
     [](UpgradeRun&) {
         MarkTextExpressionDescriptions();
         MoveOption73Word();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x07000106; },
     [](UpgradeRun&) {
         SetLayerPrefFlags();
         ResaveStaffRecordsAndStyles();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x07000107; }, [](UpgradeRun&) { SetOption65And67Defaults(); }},
    {[](const UpgradeRun& r) { return r.file < 0x07000108; },
     [](UpgradeRun& r) {
         // Given the row's own limit, the argument is true for just two file versions, 0x07000106
         // and 0x07000107.
         UpgradeEntryFlags(r.file >= 0x07000106);
         ScaleBeamAlterationWidths();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x07000203; },
     [](UpgradeRun& r) {
         UpgradeChordSuffixCharacters(r.platformCode);
         SetSystemScaling();
         SetOptionsSmartShapeFlag();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x07000204; },
     [](UpgradeRun&) {
         DeleteEmptyMeasExprAssigns();
         RemapToolSetIds();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x07000208; }, [](UpgradeRun&) { ExpandChordRecords1047(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0700020F; }, [](UpgradeRun&) { ClearLayerPrefFlag(); }},
    {[](const UpgradeRun& r) { return r.file < 0x07000210; },
     [](UpgradeRun&) {
         AddOption55Incident2();
         SetOption67Incident1();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x08000002; },
     [](UpgradeRun&) {
         AddOption67Incident1();
         ReloadFretInstruments();
         UpgradeStaffRecordsAndTabNotes();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x08000106; }, [](UpgradeRun&) { ExtendClefDefinitions(); }},
    {[](const UpgradeRun& r) { return r.file < 0x08000202; }, [](UpgradeRun&) { ExtendOption40(); }},
    {[](const UpgradeRun& r) { return r.file < 0x08000205; }, [](UpgradeRun&) { FixSharedClefListsOnUpgrade(); }},
    {[](const UpgradeRun& r) { return r.file < 0x09000001; },
     [](UpgradeRun&) { ChangeOptionWhenPresent(28, [](OptionWords& o) { o.w[3] = -12; }); }},
    {[](const UpgradeRun& r) { return r.file < 0x0900000A; }, [](UpgradeRun&) { SetTextBlockTags(); }},
    {[](const UpgradeRun& r) { return r.savedData < 0x0900023A; },
     [](UpgradeRun&) { CleanUpEmptyTextBlocksAfterLoad(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0900000A; }, [](UpgradeRun&) { ConvertTextExpressions(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0900000D; }, [](UpgradeRun&) { UpgradeMeasSpecRepeatFlags(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0900000E; }, [](UpgradeRun&) { UpgradeFrameHoldersToCurrent(); }},
    {[](const UpgradeRun& r) { return r.file < 0x09000102; },
     [](UpgradeRun&) {
         SetTextExprDefPlacementDefaults();
         SetLyricAutoAdjustOptions();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x09000103; },
     [](UpgradeRun&) {
         UpgradeShapeExprDefsPre2K4();
         SetExpressionBaselineDefaults();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x09000206; },
     [](UpgradeRun&) {
         ClearSmartShapeTailBytes();
         SetSmartShapeStyleOption112();
         UpgradeLyricPlacementOptions();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0900020B; }, [](UpgradeRun&) { SplitMixedNoteExprDefs(); }},
    {[](const UpgradeRun& r) { return r.file < 0x09000216; },
     [](UpgradeRun&) {
         SetOption69Entries7And8();
         ClearExprDefWord16();
         CreateInterpretationOptions();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0A000002; },
     [](UpgradeRun&) { ChangeOptionWhenPresent(83, [](OptionWords& o) { o.w[1] = 0; }); }},
    {[](const UpgradeRun& r) { return r.file < 0x0A000003; }, [](UpgradeRun&) { MoveTextRepeatDefPositions(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0A000004; },
     [](UpgradeRun&) {
         ExtendOption108();
         ChangeOptionWhenPresent(34, [](OptionWords& o) { o.w[3] = 20; });
         ChangeOptionWhenPresent(37, [](OptionWords& o) { o.w[5] = 100; });
         ClearObsoleteEntryFlags();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0A000109; }, [](UpgradeRun&) { UpgradeRepeatFlagLayouts(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0A00010A; },
     [](UpgradeRun&) {
         UpgradeTextRepeatAssignsTwoIncidents();
         ResetTupletWord4();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0B000007; },
     [](UpgradeRun&) {
         UpgradeStaffPlaySpecs();
         UpgradeInstPlayChannels();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0B000008; }, [](UpgradeRun&) { ReadPlaybackOptions(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0B00000A; },
     [](UpgradeRun&) {
         RecomputeRecord162UseFlags();
         SetStaffRecord233Flags();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0B00000E; }, [](UpgradeRun&) { RestyleAllTexts(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0B000104; }, [](UpgradeRun&) { ClearChannelPatchFlag(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0B000106; },
     [](UpgradeRun&) { ConvertTextBlockTags(); }},
    // The scratch staff is made from the defaults of the option globals.
    {[](const UpgradeRun& r) { return r.file < 0x0B000106; }, [](UpgradeRun&) { CreateScratchStaff(); },
     RowOptions::kHeld},
    {[](const UpgradeRun& r) { return r.file < 0x0B000201; }, [](UpgradeRun&) { ConvertSmartShapeLyricTags(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0B00020D; },
     [](UpgradeRun& r) {
         SetSpecialIUListDistances();
         CleanSmartShapeLyricLinks();
         // Copied to a local so that the inner lambda can capture it by value.
         const int32_t platform = r.platformCode;
         ChangeOptionWhenPresent(51, [platform](OptionWords& o) {
             // 0 and 0x7FFF are left alone; adding one to 0x7FFF would not fit in 16 bits. On
             // platform code 1 a word of 5 becomes 6, on code 2 it stays 5.
             if (o.w[2] != 0 && o.w[2] != 0x7FFF && platform != 2)
                 o.w[2] = int16_t(o.w[2] + 1);
         });
         ChangeOptionWhenPresent(61, [](OptionWords& o) { o = OptionWords{}; });
     }},
    {[](const UpgradeRun& r) { return r.savedData < 0x0B020204; },
     [](UpgradeRun&) {
         // Word 11 of the scratch staff's record: word 5 of its second incident.
         constexpr uint16_t kScratchStaff = 0x7FFF;
         int16_t words[kOtherRecordWords] = {};
         // A missing incident is left missing, so the row that makes the scratch staff has to
         // stand above this one.
         if (LoadOtherRecord(kStaffRecordTag, kScratchStaff, 1, words, nullptr)) {
             words[5] = int16_t(words[5] | 0x0400);
             SaveOtherRecord(kStaffRecordTag, kScratchStaff, 1, words);
         }
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0C000120; }, [](UpgradeRun&) { UpgradeArticAssigns(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0C000126; }, [](UpgradeRun&) { ClearPageSpecFlagBit0(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0C00020B; },
     [](UpgradeRun&) {
         UpgradePageOssiaAssigns();
         ResetSeparatePlacements();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0C00020F; }, [](UpgradeRun&) { MoveStaffBaselines(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0C000215; }, [](UpgradeRun&) { ClearMeasNumbRegionFlag0x10(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0C000218; }, [](UpgradeRun&) { CreateScrollViewSettings(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0C000228; }, [](UpgradeRun&) { ResetNoteDetail1037(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0C00022E; },
     [](UpgradeRun&) {
         EnsureScorePartDefinition();
         CopyScoreOptionsToParts();
         UpgradeKeyFormatRecords();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0C000244; },
     [](UpgradeRun& r) {
         StepUpgradeProgress(128);
         ChangeOptionWhenPresent(61, [](OptionWords& o) {
             // Zeros become 1 and other values stay. Older files had all of option 61 zeroed by
             // the 0x0B00020D row, and this gives them 1 in both words.
             for (int i = 4; i <= 5; ++i)
                 if (o.w[i] == 0)
                     o.w[i] = 1;
         });
         ChangeOptionWhenPresent(107, [](OptionWords& o) { o.w[5] = 1; });
         ClearOption97Word4();
         SwapPluginStateBlobs(r.platformCode);
         if (CountOtherIncidents(kStaffRecordTag, 0) > 0)
             DeleteOtherRecords(kStaffRecordTag, 0, 0, 0x7FFF);
     }},
    {[](const UpgradeRun& r) { return r.savedData < 0x0C01021B; }, [](UpgradeRun&) { ClearStrayNoteFlag(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0D000003; },
     [](UpgradeRun& r) {
         UpgradeStaffHideFlags();
         // A document without a header counts as version 0 and therefore does reach this row,
         // hence the test.
         if (r.header)
             CopyHeaderTextsToFileInfo(r.header);
         UpgradeMeasExprAssignLayout();
     }},
    {[](const UpgradeRun& r) { return r.savedData < 0x0D010242; },
     [](UpgradeRun&) {
         DeleteOutOfOrderTempoRecords();
         SetEntrySmartShapeFlags();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0E000001; }, [](UpgradeRun&) { CheckOldChordStaves(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0E000204; },
     [](UpgradeRun&) { ExpandStaffListMeasExprAssigns(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0E000119; }, [](UpgradeRun&) { ConvertNoteExpressions(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0E00000B; }, [](UpgradeRun&) { UpgradeExprDefCategories(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0E00020B; },
     [](UpgradeRun&) {
         ResetPracticeSettingsAndParts();
         SetStaffNotationFlag0x100();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0E010245; }, [](UpgradeRun&) { ResetCategoryStaffLists(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0F000001; },
     [](UpgradeRun&) {
         CopyNotationFlagBit8To15();
         ClearHeaderFlags3And4();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x0F00000B; }, [](UpgradeRun&) { ConvertEntryChords(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0F000207; }, [](UpgradeRun&) { UpgradeFretboardOffsets(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0F000213; }, [](UpgradeRun&) { ConvertPluginPresetBlobs(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0F000217; }, [](UpgradeRun&) { UpgradeStaffRecordsToCurrent(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0F000038; }, [](UpgradeRun&) { RemapPercussionNotes(); }},
    // Only a document that still holds key-based percussion data: on one
    // already in note types the step would delete every map.
    {[](const UpgradeRun&) { return HasKeyBasedPercussionData(); }, [](UpgradeRun&) { UpgradeKeyBasedPercussionMaps(); }},
    {[](const UpgradeRun& r) { return r.file < 0x0F000217; }, [](UpgradeRun&) { UpgradeMeasNumbRegions2010(); }},
    {[](const UpgradeRun& r) { return r.file >= 0x0F000217 && r.file < 0x0F000231; },
     [](UpgradeRun&) { CopyMeasNumbRegionShowBits(); }},
    {[](const UpgradeRun& r) { return r.file < 0x10000005; }, [](UpgradeRun&) { UpgradeOptimizedSystems(); }},
    {[](const UpgradeRun& r) { return r.file < 0x1000000A; },
     [](UpgradeRun&) {
         MoveLyricAssigns();
         UpdateSmartShapeLyricTags();
     }},
    {[](const UpgradeRun& r) { return r.file < 0x10000102; },
     [](UpgradeRun&) { ChangeOptionStored(71, [](OptionWords& o) { o.w[4] = 1; }); }},
    {[](const UpgradeRun& r) { return r.file < 0x10000108; }, [](UpgradeRun&) { ConvertSystemGroups(); }},
    {[](const UpgradeRun& r) { return r.file < 0x10000113; }, [](UpgradeRun&) { UpgradeStaffLegacyFlags(); }},
    {[](const UpgradeRun& r) { return r.file < 0x10000209; }, [](UpgradeRun&) { ConvertOldEntryMarks(); }},
    {[](const UpgradeRun& r) { return r.file < 0x10000212; }, [](UpgradeRun&) { SortAllIULists(); }},
    {[](const UpgradeRun& r) { return r.file < 0x1000021E; }, [](UpgradeRun&) { ClearNoteExpressionRemnants(); }},
    {[](const UpgradeRun& r) { return r.file < 0x1000022A; }, [](UpgradeRun&) { SetMeasureChordFlags(); }},
    {[](const UpgradeRun& r) { return r.file < 0x03000000; }, [](UpgradeRun&) { UpgradeMeasExprPositionsPre30(); }},
    {Always,
     [](UpgradeRun&) {
         // Counterpart of the load near the top of the table. Whatever the rows between change in
         // UpgradeOptionArray38 reaches the record here, and a direct change they made to the
         // record of option 38 would be overwritten.
         SaveUpgradeOptionArray(38, kUpgradeOptionCmper, UpgradeOptionArray38, kOptionArray38Size);
     }},
    {[](const UpgradeRun& r) {
         return r.savedData < 0x0301030F || (r.file >= 0x03200200 && r.file < 0x03300000);
     },
     [](UpgradeRun&) { StepUpgradeProgress(157); }},
    {[](const UpgradeRun& r) {
         // Has to match the condition of the row above, which moves the progress bar for this
         // merge. The two are separate rows because only the merge runs on held option globals.
         return r.savedData < 0x0301030F || (r.file >= 0x03200200 && r.file < 0x03300000);
     },
     [](UpgradeRun&) { MergeDuplicateFontDefinitions(); }, RowOptions::kHeld},
    {[](const UpgradeRun& r) { return r.savedData < 0x03800202; },
     [](UpgradeRun&) {
         EREGION region;
         region.SelectAllInIUList(0, false);
         ReflowAllFrames(region);
     },
     RowOptions::kHeld},
    // Tie alterations are entry details; the conversion reads the tie
    // options from the globals alone.
    {[](const UpgradeRun& r) { return r.file < 0x03800206; },
     [](UpgradeRun& r) { ConvertOldTieAlterations(TieSettingsOf(r.oldOptions)); }, RowOptions::kApart},
    {[](const UpgradeRun& r) { return r.savedData < 0x04030102; }, [](UpgradeRun&) { RefreshFontCharacterSets(); },
     RowOptions::kHeld},
    {[](const UpgradeRun& r) { return r.file < 0x05000000; },
     [](UpgradeRun&) { CreateDefaultGlissandoAndSlideLines(); }, RowOptions::kHeld},
    {[](const UpgradeRun& r) { return r.file < 0x08000101; }, [](UpgradeRun&) { CreateDefaultCustomLineStyle(); },
     RowOptions::kHeld},
    // Older files left font references without a size: matched on the size
    // alone, they get one filled in.
    {[](const UpgradeRun& r) { return r.file < 0x06000000; },
     [](UpgradeRun&) { SubstituteFont(true, FONTSPEC{0, 0, 0}, FONTSPEC{0, 1, 0}, -1, -1); }, RowOptions::kHeld},
    {[](const UpgradeRun& r) { return r.savedData < 0x07010302; }, [](UpgradeRun&) { RunFontEncodingCheck(); },
     RowOptions::kHeld},
    {[](const UpgradeRun& r) { return r.savedData < 0x07010302; },
     [](UpgradeRun& r) {
         // As a row of its own, it makes HeldOptionRows store the globals first, so the font
         // changes of the held rows above are in the records by now.
         const int32_t flag = DecideTextEncodingFlag(r.notice, r.header, true);
         if (r.header)
             r.header->SetOptionFlag(flag);
     }},
};

// A document without a header has program version 0 and is not refused.
bool IsRefusedBeta(uint32_t program)
{
    const uint32_t build = program & ~kDevelopmentBuildBit;
    return build >= kFirstRefusedBeta && build <= kLastRefusedBeta;
}

// Takes "STV" in either case, ended by a null or followed by a space: "stv" and "STV 1" pass,
// "STVX" does not. The fourth character is looked at only once the first three have matched, so a
// shorter code is not read past its end.
bool WrittenByThisProgram(const DocumentFileHeader& header)
{
    const char* code = header.stamps[1].applicationCode;
    return strncasecmp(code, "STV", 3) == 0 && (code[3] == '\0' || code[3] == ' ');
}

// Only files this program family stamped carry the flag; the newest ones
// keep it as read.
void DecideIntegrityFlag(VELMARFILE& file, DocumentFileHeader* header)
{
    // A header stamped by another program is left exactly as it was read.
    if (!header || !WrittenByThisProgram(*header))
        return;
    const uint32_t program = header->stamps[1].applicationVersion;
    if (program >= kIntegrityKeptFrom)
        return;
    // Files of the versions between the two may carry damage that those
    // versions left; they are checked and repaired under the progress
    // dialog, and the report is shown only when something was found.
    if (program >= kIntegrityCheckFrom)
        RunTestFileIntegrity(&file, true, false, true, false);
    // Reached with and without a check: version 0x06000100 comes straight here, 0x06000200 after
    // RunTestFileIntegrity, and 0x06010000 not at all. The other bits of the byte are kept.
    header->flags[0] = uint8_t(header->flags[0] | kHeaderFlagIntegrityChecked);
}

// The status bar and notice around the rows, given back on every exit.
class UpgradeDisplay {
public:
    UpgradeDisplay(HWND owner, VELMARFILE& file, const char* fileInfo, bool showNotice, bool wait, bool olderFile)
        : owner(owner), wait(wait)
    {
        // Must come before the calls below, which overwrite the state being saved.
        saved.Save();
        SetStatusProgressRange(kUpgradeProgressRange);
        SetStatusProgressPos(0);
        SetStatusText(kConvertingStatusText);
        // A document that is older in its savedData word alone gets the status bar but no notice.
        if (showNotice && olderFile)
            notice = ShowUpgradeNotice(file, fileInfo, &done, owner);
    }
    // Shows the finished state, closes the notice and puts the caller's status bar back last, so
    // that nothing here writes over the restored state. `notice` is handed on even when it is
    // null.
    ~UpgradeDisplay()
    {
        SetStatusProgressPos(kUpgradeProgressRange);
        SetStatusText(kConvertedStatusText);
        CloseUpgradeNotice(notice, &done, owner, wait);
        saved.Restore();
    }
    // ShowUpgradeNotice is given the address of `done`, so the object must stay where it was
    // built.
    UpgradeDisplay(const UpgradeDisplay&) = delete;
    UpgradeDisplay& operator=(const UpgradeDisplay&) = delete;

    HWND GetNotice() const { return notice; }

private:
    StatusProgressState saved;
    HWND owner;
    bool wait;
    HWND notice = nullptr;
    // Shared with the notice by address: the same variable goes to the call that shows it and to
    // the one that closes it.
    int32_t done = 0;
};

}  // namespace

// Returns kUpgradeRefusedVersion for a refused beta and 0 otherwise, also when there was nothing
// to convert. `header` may be null, which makes the document count as the oldest version; when
// present, it can be changed by the rows and by the integrity decision.
int32_t UpgradeDocument(HWND owner, VELMARFILE& file, DocumentFileHeader* header, int32_t platformCode,
                        uint8_t oldFormatFlags, const char* fileInfo, bool transport, bool showNotice,
                        bool waitForOk)
{
    UpgradeRun run;
    if (header) {
        run.file = header->stamps[1].fileVersion;
        run.savedData = header->stamps[1].versionWord;
        run.program = header->stamps[1].applicationVersion;
    }
    // Tested before the flag is raised and before any record changes, so a refused document is
    // left as it was loaded.
    if (IsRefusedBeta(run.program)) {
        StvMessageBox(nullptr, MB_OK | MB_ICONSTOP, 0, "%s", kRefusedBetaMessage);
        return kUpgradeRefusedVersion;
    }

    gUpgradeInProgress = 1;
    // Either word being old is enough. With a current `file` and an older `savedData`, the table
    // is still walked, and mainly the rows that test `savedData` or run every time take effect.
    if (run.file < kCurrentFileVersion || run.savedData < kCurrentFileVersion) {
        run.header = header;
        run.platformCode = platformCode;
        run.oldFormatFlags = oldFormatFlags;
        run.transport = transport;

        // Lives for this block only. The locals go in reverse order, so the status bar and notice
        // are given back after the drawing context has gone and before the integrity check, which
        // has its own progress dialog.
        UpgradeDisplay display(owner, file, fileInfo, showNotice, waitForOk, run.file < kCurrentFileVersion);
        run.notice = display.GetNotice();
        StDrawContext drawing;
        HeldOptionRows options;
        // Table position decides the order, not the version limit: the row for files below
        // 0x0E000204 stands before the one for 0x0E000119. Sorting the rows by version would
        // change what some of them find.
        for (const UpgradeRow& row : kUpgradeRows) {
            if (!row.runs(run))
                continue;
            // Reached only for rows that run, so a skipped row of its own does not force a store
            // or a fresh load between held rows.
            options.Before(row.options);
            row.apply(run);
            options.After(row.options);
        }
        // Stores globals that are still waiting, so that the records are complete before the
        // integrity check reads and repairs the document.
        options.Finish();
    }
    // Also runs for a document that needed no conversion, with gUpgradeInProgress still raised.
    DecideIntegrityFlag(file, header);
    gUpgradeInProgress = 0;
    return 0;
}
