// Conversion steps for staff records and staff styles of documents of the
// 2007-2010 layouts: flags of the older 72-byte records and 132-byte styles
// are adjusted, both are converted to the current layout, and the current
// records then get their hide modes.
#include <cstring>
#include <vector>

#include "velmar/measures/frame_filling.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/note_alter.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/layout/gfhold_pre2k4v14.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/records/staff_flags.h"
#include "velmar/records/staff_style_masks.h"
#include "resources/resource_ids.h"

const char kHiddenStaffStyleName[] = "Hidden staff";

namespace {

constexpr int kOldChordNoticeDialog = IDD_OLD_CHORD_NOTICE;
constexpr uint16_t kOldNotationT1 = 0x0100;
constexpr uint16_t kOldNotationT4 = 0x8000;
constexpr int32_t kHiddenStyleNameLimit = 49;

// The staves NextStaffId gives from 0 on, in one walk of the staff records.
std::vector<int16_t> StaffRecordsUpgradeStaves()
{
    std::vector<int16_t> staves;
    for (uint16_t staff : CollectUpgradeCmpersAfterZero(kStaffRecordTag, uint16_t(kPlaceholderStaffId)))
        staves.push_back(int16_t(staff));
    return staves;
}

// The styles NextStaffStyleId gives from 0 on, in one walk of the style
// records.
std::vector<uint16_t> StaffRecordsUpgradeStyles()
{
    return CollectUpgradeCmpersAfterZero(kStaffStyleRecordTag, 0xFFFF);
}

// The older alternate-notation word as the older value type.
OldAltNotationInfo StaffRecordsUpgradeOldInfo(const StaffAttrMask& mask)
{
    // The two types share their layout up to the sixth option: kind, layer,
    // T1, T2, T3, the two extra settings and T4.
    OldAltNotationInfo old;
    std::memcpy(static_cast<void*>(&old), &mask, sizeof old);
    return old;
}

// A tri-state setting of a style: 2 when the marker bit is clear, else 1
// when the value bit is clear and 0 when it is set.
int32_t StaffRecordsUpgradeTriState(uint16_t marker, uint16_t markerBit, uint16_t word, uint16_t bit)
{
    if (!(marker & markerBit))
        return 2;
    return (word & bit) ? 0 : 1;
}

// Whether the staff's record is still in the 36-byte oldest layout. A record
// already stored at the 72-byte size was converted before (or written at
// that size) and holds line spacing, tablature and fret-instrument fields the
// oldest conversion would reset to defaults, so it is left as it is.
bool StaffRecordsUpgradeIsOldest(int16_t staff)
{
    const int16_t incidents = CountOtherIncidents(kStaffRecordTag, uint16_t(staff));
    return incidents > 0 && int32_t(incidents) * kOtherRecordSize < kOldStaffRecordBytes;
}

// A style brought into the later older layout unless it already is (its
// mark), the mark then set to `mark`, and saved.
OldStaffSpec StaffRecordsUpgradeStyle(uint16_t id, char mark)
{
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    style.UpgradeOldestStyle(int32_t(id));
    style.style.name[kStaffStyleNameBytes - 1] = mark;
    style.SaveStaffStyle(id);
    return style;
}

// Bit 2 of a style's first mask word: the tablature kind came from the style
// itself.
constexpr uint16_t kStaffRecordsUpgradeOldKindFlag = 0x0004;

// The notation kind of an older staff style and its own-kind flag.
int16_t StaffRecordsUpgradeOldNotationKind(const OldStaffSpec& style, bool* flag)
{
    if (flag)
        *flag = (style.style.maskA & kStaffRecordsUpgradeOldKindFlag) != 0;
    return style.GetNotationStyle();
}

// Tablature notes lose their replacement notehead character and custom font:
// a tablature staff shows fret numbers there.
void StaffRecordsUpgradeClearTabNoteAlters(int16_t staff, int16_t measures)
{
    // Counted in 32 bits, so that a document of 32767 measures ends.
    for (int32_t at = 1; at <= measures; ++at) {
        const int16_t measure = int16_t(at);
        GFHOLD_pre2K4v14 holder;
        if (!holder.Load(uint16_t(staff), uint16_t(measure)))
            continue;
        for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
            if (holder.frames[layer] == 0)
                continue;
            OldStaffSpec atStart;
            atStart.LoadAtPoint(staff, MeasPos(measure, 0), kStaffVersionWord);
            TGRAF frame;
            if (!frame.LoadFrameById(uint16_t(staff), uint16_t(measure), layer, uint16_t(holder.frames[layer]),
                                     atStart.GetNotationStyle() == kPercussionStyle, true, nullptr))
                continue;
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                const TENTRY* entry = frame.GetEntry(i);
                if (!entry || entry->entryNumber == 0)
                    break;
                OldStaffSpec spec;
                if (!spec.LoadAtPoint(staff, MeasPos(measure, entry->elapsed), kStaffVersionWord) ||
                    spec.GetNotationStyle() != kTablatureStyle)
                    continue;
                for (int16_t n = 0; n < entry->noteCount && n < kMaxEntryNotes; ++n) {
                    const auto noteId = uint16_t(GetNoteId(entry->notes[n]));
                    NOTEALTER alter;
                    const int16_t index = alter.FindForNote(entry->entryNumber, noteId);
                    if (index < 0)
                        continue;
                    alter.fontChar = 0;
                    alter.flag = uint16_t(alter.flag & ~kNoteAlterCustomFont);
                    alter.SaveAtIndex(entry->entryNumber, index, false);
                }
            }
        }
    }
}

}  // namespace

uint16_t CopyOldNotationT1ToT4(uint16_t word)
{
    return (word & kOldNotationT1) ? uint16_t(word | kOldNotationT4) : uint16_t(word & ~kOldNotationT4);
}

bool OldNotationWantsT1(uint16_t word, bool isStyle, uint16_t maskB)
{
    const uint16_t kind = uint16_t(word & 0x000Fu);
    if (kind == 4)
        return true;
    return kind == 3 && (!isStyle || (maskB & kStyleBNotationInfo) != 0);
}

void SetStaffRecord233Flags()
{
    StepUpgradeProgress();
    for (int16_t staff : StaffRecordsUpgradeStaves()) {
        OldStaffSpec old;
        if (!old.LoadRaw(staff))
            continue;
        const bool has = OtherRecordExists(kStaffStyleAssignTag, uint16_t(staff), 0);
        const uint16_t flags = has ? uint16_t(old.record.flagsA | kStaffAHasStyleAssigns)
                                   : uint16_t(old.record.flagsA & ~kStaffAHasStyleAssigns);
        if (flags != old.record.flagsA) {
            old.record.flagsA = flags;
            old.Save(staff);
        }
    }
}

void CreateScratchStaff()
{
    StepUpgradeProgress();
    OldStaffSpec old;
    StaffSpec spec;
    old.CopyToStaffSpec(spec);
    spec.SetNotationStyleFlags(1);
    // The scratch staff shows no key, clef, repeat or text repeat.
    spec.record.flagsB = uint16_t(spec.record.flagsB | kStaffBIgnoreKey | kStaffBNoClefs | kStaffBNoKeySigs |
                                  kStaffBNoRepeatBars | kStaffBNoTextRepeats | kStaffBDisplayOption10);
    spec.record.clefWord = uint16_t(spec.record.clefWord & 0xFF00u);
    spec.SetStemMode(2);
    old.CopyFromStaffSpec(spec);
    old.Save(kPlaceholderStaffId);
    RebuildScratchStaffFrames(1, kPlaceholderStaffId);
    CopyInstListToReservedList(kScoreIUList);
}

void UpgradeStaffHideFlags()
{
    StepUpgradeProgress();
    for (int16_t staff : StaffRecordsUpgradeStaves()) {
        OldStaffSpec old;
        if (!old.LoadRaw(staff))
            continue;
        old.record.flagsA = uint16_t(old.record.flagsA & ~kStaffAOlderBit2);
        old.Save(staff);
    }
    for (uint16_t id : StaffRecordsUpgradeStyles()) {
        OldStaffSpec old;
        if (!old.LoadStaffStyle(id))
            continue;
        old.style.maskC = uint16_t(old.style.maskC & ~kStyleCOlderBit2);
        old.SaveStaffStyle(id);
    }
}

bool OldChordNoticeNeeded()
{
    if (CollectUpgradeDetailPairs(1031).empty())
        return false;
    for (int16_t staff : StaffRecordsUpgradeStaves()) {
        OldStaffSpec old;
        if (old.LoadRaw(staff) && (uint16_t(old.record.transposition) & 0x2000u))
            return true;
    }
    return false;
}

void CheckOldChordStaves()
{
    StepUpgradeProgress();
    if (OldChordNoticeNeeded())
        RunDialogBoxBool(kOldChordNoticeDialog, nullptr, nullptr, nullptr, nullptr);
}

void SetStaffNotationFlag0x100()
{
    StepUpgradeProgress();
    for (int16_t staff : StaffRecordsUpgradeStaves()) {
        OldStaffSpec old;
        if (!old.LoadRaw(staff) || !OldNotationWantsT1(old.record.notationWord, false, 0))
            continue;
        old.record.notationWord = uint16_t(old.record.notationWord | kOldNotationT1);
        old.Save(staff);
    }
    for (uint16_t id : StaffRecordsUpgradeStyles()) {
        OldStaffSpec old;
        if (!old.LoadStaffStyle(id) || !OldNotationWantsT1(old.record.notationWord, true, old.style.maskB))
            continue;
        old.record.notationWord = uint16_t(old.record.notationWord | kOldNotationT1);
        old.SaveStaffStyle(id);
    }
}

void CopyNotationFlagBit8To15()
{
    StepUpgradeProgress();
    for (int16_t staff : StaffRecordsUpgradeStaves()) {
        OldStaffSpec old;
        if (!old.LoadRaw(staff))
            continue;
        old.record.notationWord = CopyOldNotationT1ToT4(old.record.notationWord);
        old.Save(staff);
    }
    for (uint16_t id : StaffRecordsUpgradeStyles()) {
        OldStaffSpec old;
        if (!old.LoadStaffStyle(id))
            continue;
        old.record.notationWord = CopyOldNotationT1ToT4(old.record.notationWord);
        old.SaveStaffStyle(id);
    }
}

void UpgradeStaffRecordsToCurrent()
{
    StepUpgradeProgress();
    for (int16_t staff : StaffRecordsUpgradeStaves()) {
        OldStaffSpec old;
        if (!old.LoadStaff(staff))
            continue;
        StaffSpec spec;
        old.CopyToStaffSpec(spec);
        const bool hadB2 = (spec.record.flagsB & kStaffBNotationS10Off) != 0;
        const bool hadA800 = (spec.record.flagsA & kStaffANotationS11Off) != 0;
        StaffAttrMask mask;
        old.GetNotationInfo(&mask);
        spec.SetNotationInfo(AltNotationInfo::FromOld(StaffRecordsUpgradeOldInfo(mask)));
        if (hadB2)
            spec.record.flagsB = uint16_t(spec.record.flagsB | kStaffBNotationS10Off);
        if (hadA800)
            spec.record.flagsA = uint16_t(spec.record.flagsA | kStaffANotationS11Off);
        spec.SaveStaff(staff);
    }
    for (uint16_t id : StaffRecordsUpgradeStyles()) {
        OldStaffSpec old;
        if (!old.LoadStaffStyle(id))
            continue;
        StaffStyleRecord style;
        style.Reset();
        old.CopyToStaffStyle(style);
        const int32_t a = StaffRecordsUpgradeTriState(style.maskC, kStyleCNotationS10Off, style.record.flagsB, kStaffBNotationS10Off);
        const int32_t b = StaffRecordsUpgradeTriState(style.maskC, kStyleCNotationS11Off, style.record.flagsA, kStaffANotationS11Off);
        StaffAttrMask mask;
        bool overridden = false;
        old.GetNotationInfoEx(&mask, &overridden);
        style.SetNotationInfoEx(overridden,
                                StaffAttrMask::FromAltNotationInfo(
                                    AltNotationInfo::FromOld(StaffRecordsUpgradeOldInfo(mask))));
        if (a == 0) {
            style.record.flagsB = uint16_t(style.record.flagsB | kStaffBNotationS10Off);
            style.maskC = uint16_t(style.maskC | kStyleCNotationS10Off);
        }
        if (b == 0) {
            style.record.flagsA = uint16_t(style.record.flagsA | kStaffANotationS11Off);
            style.maskC = uint16_t(style.maskC | kStyleCNotationS11Off);
        }
        style.Save(id);
    }
}

void UpgradeStaffLegacyFlags()
{
    StepUpgradeProgress();
    for (int16_t staff : StaffRecordsUpgradeStaves()) {
        StaffSpec spec;
        if (!spec.LoadStaff(staff))
            continue;
        if (spec.UpgradeLegacyFlags())
            spec.SaveStaff(staff);
    }
    for (uint16_t id : StaffRecordsUpgradeStyles()) {
        StaffStyleRecord style;
        if (!style.Load(id))
            continue;
        if (std::strncmp(style.name, kHiddenStaffStyleName,
                         std::min<size_t>(kStaffStyleNameBytes, kHiddenStyleNameLimit)) == 0)
            continue;
        StaffSpec spec = style.AsSpec();
        if (!spec.UpgradeLegacyFlags())
            continue;
        style.record = spec.record;
        style.Save(id);
    }
    ConvertHiddenStavesToStaffStyles();
}

void ResaveStaffRecordsAndStyles()
{
    StepUpgradeProgress();
    for (int16_t staff : StaffRecordsUpgradeStaves()) {
        if (!StaffRecordsUpgradeIsOldest(staff))
            continue;
        // The oldest fields over the 72-byte defaults.
        OldStaffSpec old;
        LoadOldestStaffRecord(&old.record, staff);
        old.Save(staff);
    }
    for (uint16_t id : StaffRecordsUpgradeStyles())
        StaffRecordsUpgradeStyle(id, kConvertedStyleMark);
}

void UpgradeStaffRecordsAndTabNotes()
{
    StepUpgradeProgress();
    bool tabStaff = false;
    std::vector<int16_t> staves = StaffRecordsUpgradeStaves();
    for (int16_t staff : staves) {
        OldStaffSpec old;
        if (StaffRecordsUpgradeIsOldest(staff))
            old.UpgradeFromOldestRecord(staff);
        if (old.LoadRaw(staff) && old.GetNotationStyle() == kTablatureStyle)
            tabStaff = true;
    }
    bool tabStyle = false;
    for (uint16_t id : StaffRecordsUpgradeStyles()) {
        const OldStaffSpec style = StaffRecordsUpgradeStyle(id, 0);
        bool ownKind = false;
        if (!tabStyle && StaffRecordsUpgradeOldNotationKind(style, &ownKind) == kTablatureStyle && ownKind &&
            IsStaffStyleUsed(id))
            tabStyle = true;
    }
    if (!tabStaff && !tabStyle)
        return;
    const int16_t measures = GetMeasSpecCount();
    for (int16_t staff : staves) {
        OldStaffSpec old;
        if (!tabStyle && !(old.LoadRaw(staff) && old.GetNotationStyle() == kTablatureStyle))
            continue;
        StaffRecordsUpgradeClearTabNoteAlters(staff, measures);
    }
}
