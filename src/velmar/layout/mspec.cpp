/*
 * Reads, edits and stores measure records, each paired with its measure number. The flag and time
 * signature setters change only the record in memory; Save, SaveAsMeasure and Append hand it to
 * the current document's manager, which is looked up again on each call. Several of the edits call
 * SignalPlaybackChange before they alter anything. A composite time signature refers to lists kept
 * outside the record, so the copy functions of MSPEC and DeleteMeasureSpec have to duplicate or
 * delete those lists along with the record.
 */
#include "velmar/records/mspec.h"

#include <cstring>

#include "velmar/parts/measure_pickup.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/db/current_document_records.h"
#include "velmar/records/timesig.h"
#include "velmar/db/document_hooks.h"
#include "velmar/records/measure_number_indiv_pos.h"

namespace {

void SetBits(uint16_t* word, uint16_t bits, bool on)
{
    *word = uint16_t(on ? (*word | bits) : (*word & ~bits));
}

// The two display-mode bits of one signature: off in auxflag, on in meflag.
int16_t GetDisplayMode(const MeasSpecData& record, uint16_t offBit, uint16_t onBit)
{
    // The off bit is tested first, so it wins if a stored record has both bits set.
    if ((record.auxflag & offBit) != 0)
        return kSigDisplayOff;
    return (record.meflag & onBit) != 0 ? kSigDisplayOn : kSigDisplayDefault;
}

void SetDisplayMode(MeasSpecData* record, uint16_t offBit, uint16_t onBit, int16_t mode)
{
    // Both bits are written for every mode: default clears the two of them, and switching between
    // on and off never leaves the earlier bit behind.
    SetBits(&record->auxflag, offBit, mode == kSigDisplayOff);
    SetBits(&record->meflag, onBit, mode == kSigDisplayOn);
}

}  // namespace

void SignalPlaybackChange()
{
    NotifyPlaybackDataChanged(0, 0);
}

void MSPEC::SwapBytes(MeasSpecData* data)
{
    if (!data)
        return;
    // The record passes through a plain word array, so signed fields and flag words are swapped
    // alike. A second call undoes the first, which lets one function serve both directions.
    uint16_t words[kMeasSpecDataWords];
    std::memcpy(words, data, sizeof(words));
    for (uint16_t& word : words)
        SwapBytes16(&word);
    std::memcpy(static_cast<void*>(data), words, sizeof(words));
}

void MSPEC::GetTimeSig(TIMESIG* out) const
{
    if (!out)
        return;
    out->Set(record.beats, record.divBeat, (record.auxflag & kAuxflagCompositeTop) != 0,
             (record.auxflag & kAuxflagCompositeBottom) != 0);
    out->ApplyAbbreviation();
}

void MSPEC::SetTimeSig(const TIMESIG& value)
{
    const uint16_t composite = kAuxflagCompositeTop | kAuxflagCompositeBottom;
    const uint16_t wanted = uint16_t((value.IsCompositeTop() ? kAuxflagCompositeTop : 0) |
                                     (value.IsCompositeBottom() ? kAuxflagCompositeBottom : 0));
    // The comparison has to come before the assignments below. The composite bits take part in it
    // because the same number is a plain value without the bit and a list id with it. Writing back
    // an unchanged signature sends no signal.
    if (record.beats != value.beats || record.divBeat != value.beatDuration || (record.auxflag & composite) != wanted)
        SignalPlaybackChange();
    record.beats = value.beats;
    record.divBeat = value.beatDuration;
    uint16_t aux = uint16_t(record.auxflag & ~(kAuxflagCompositeTop | kAuxflagCompositeBottom));
    if (value.IsCompositeTop())
        aux |= kAuxflagCompositeTop;
    if (value.IsCompositeBottom())
        aux |= kAuxflagCompositeBottom;
    record.auxflag = aux;
}

void MSPEC::GetDisplayTimeSig(TIMESIG* out) const
{
    if (!out)
        return;
    const bool top = (record.newflag & kNewflagDisplayTop) != 0;
    const bool bottom = (record.newflag & kNewflagDisplayBottom) != 0;
    out->Set(record.dispBeats, record.dispDivBeat, top, bottom);
    if (!top && !bottom && (record.newflag & kNewflagDisplayAbbreviated) != 0)
        out->flags |= kTimeSigSymbol;
    // The two display value bits move down to their place in the TIMESIG flags; SetDisplayTimeSig
    // moves them back up by the same shift.
    out->flags |= uint16_t((record.newflag & kNewflagDisplayValueMask) >> kDisplayValueShift);
}

// Unlike SetTimeSig, this sends no playback signal.
void MSPEC::SetDisplayTimeSig(const TIMESIG& value)
{
    record.dispBeats = value.beats;
    record.dispDivBeat = value.beatDuration;
    // All the display bits are cleared first, so a plain value also removes a composite, symbol or
    // display value setting left by the previous one. The other bits of newflag are kept.
    uint16_t flags = uint16_t(record.newflag & ~(kNewflagDisplayTop | kNewflagDisplayBottom |
                                                  kNewflagDisplayAbbreviated | kNewflagDisplayValueMask));
    if (value.IsCompositeTop())
        flags |= kNewflagDisplayTop;
    if (value.IsCompositeBottom())
        flags |= kNewflagDisplayBottom;
    if ((value.flags & kTimeSigSymbol) != 0)
        flags |= kNewflagDisplayAbbreviated;
    flags |= uint16_t((value.flags & kTimeSigDisplayValueMask) << kDisplayValueShift);
    record.newflag = flags;
}

namespace {

using GetSig = void (MSPEC::*)(TIMESIG*) const;
using SetSig = void (MSPEC::*)(const TIMESIG&);

// Deletes the composite lists of one of the two time signatures.
void DeleteComposites(MSPEC* spec, GetSig get, SetSig set)
{
    TIMESIG value;
    (spec->*get)(&value);
    // The value is written back after the deletion, so the record takes on whatever
    // DeleteComposites leaves in it.
    value.DeleteComposites();
    (spec->*set)(value);
}

// Replaces one of the two time signatures by a copy of the other record's,
// with composite lists of its own.
void CopyWithOwnComposites(MSPEC* spec, const MSPEC& other, GetSig get, SetSig set)
{
    TIMESIG source;
    (other.*get)(&source);
    // The old lists must go before the new value is set, because afterwards nothing in this record
    // refers to them any more.
    DeleteComposites(spec, get, set);
    TIMESIG copy;
    copy.CopyWithComposites(source);
    (spec->*set)(copy);
}

}  // namespace

void MSPEC::DeleteTimeSigComposites()
{
    DeleteComposites(this, &MSPEC::GetTimeSig, &MSPEC::SetTimeSig);
}

void MSPEC::DeleteDisplayTimeSigComposites()
{
    DeleteComposites(this, &MSPEC::GetDisplayTimeSig, &MSPEC::SetDisplayTimeSig);
}

void MSPEC::CopyTimeSigFrom(const MSPEC& other)
{
    CopyWithOwnComposites(this, other, &MSPEC::GetTimeSig, &MSPEC::SetTimeSig);
}

void MSPEC::CopyDisplayTimeSigFrom(const MSPEC& other)
{
    CopyWithOwnComposites(this, other, &MSPEC::GetDisplayTimeSig, &MSPEC::SetDisplayTimeSig);
}

// Only the record is copied; this object's measure number stays as it was.
void MSPEC::CopyDataFrom(const MSPEC& other)
{
    // Without this check, a copy onto itself would delete the very lists it is about to duplicate.
    if (&other == this || &other.record == &record)
        return;
    SignalPlaybackChange();
    // Each record keeps its composite lists its own: the lists this record
    // referred to are released, the other's duplicated.
    TIMESIG ownTime;
    TIMESIG ownDisplay;
    GetTimeSig(&ownTime);
    GetDisplayTimeSig(&ownDisplay);
    // This assignment also brings in the other record's composite ids. The two saved signatures
    // are put back over them at once, so that the copy calls at the end delete this record's old
    // lists and not the ones still in use by the other record.
    record = other.record;
    SetTimeSig(ownTime);
    SetDisplayTimeSig(ownDisplay);
    CopyTimeSigFrom(other);
    CopyDisplayTimeSigFrom(other);
}

bool MSPEC::Save() const
{
    return record.Save(measure);
}

bool MSPEC::SaveAsMeasure(int32_t measureNumber)
{
    // The range is checked on the 32-bit number, before the cast to 16 bits could turn a large
    // value into a small one.
    if (measureNumber < 1 || measureNumber > MeasSpecListMgr::kMaxMeasures)
        return false;
    // The number is set before the store is tried, so it stays changed even when the save answers
    // false.
    measure = uint16_t(measureNumber);
    return record.SaveAsMeasure(measureNumber);
}

int32_t MSPEC::Append()
{
    // Without a document the answer is 0, which also sets the measure number to 0, the mark for
    // nothing loaded.
    const int32_t added = record.Append();
    measure = uint16_t(added);
    return added;
}

// Fields and bits are reset one by one in memory, so whatever is not named here keeps its value,
// the measure number included. Both signatures are overwritten without deleting composite lists; a
// caller whose record owns such lists must call the two delete functions first, while the record
// still refers to them.
void MSPEC::ResetToDefaults()
{
    TIMESIG defaultSig;
    TIMESIG::SetDefault(&defaultSig);

    SetBarlineKind(kBarlineSingle);
    SetBits(&record.meflag, kMeflagNewSystem | kMeflagMultiRestBreak, false);
    SetBits(&record.auxflag, kAuxflagBackwardRepeat, false);
    record.customBarShape = 0;
    record.customLeftBarShape = 0;

    SetDisplayTimeSig(defaultSig);

    SetBits(&record.auxflag, kAuxflagBit12, false);
    // The auxflag bit is already clear at this point, so only HasBackwardRepeat decides whether
    // this call signals a playback change.
    SetBackwardRepeat(false);
    SetBits(&record.meflag, kMeflagExpressions, false);
    SetForwardRepeat(false);
    SetBits(&record.meflag, kMeflagOssias | kMeflagRepeatEnding, false);
    SetBits(&record.auxflag, kAuxflagSmartShapes | kAuxflagSplitAllowed, false);
    SetBits(&record.meflag, kMeflagMeasureTexts | kMeflagTextRepeats, false);
    SetBits(&record.auxflag, kAuxflagNoCourtesy, false);

    record.key = 0;
    SetLeftBarlineKind(kBarlinePreviousClosing);
    SetBits(&record.auxflag, kAuxflagHasIndivMeasNumbers, false);
    SetBits(&record.newflag, kNewflagNewPage, false);

    SetPositioningMode(kDefaultPositioningMode);
    SetKeyDisplayMode(kSigDisplayDefault);
    SetTimeDisplayMode(kSigDisplayDefault);
    SetBits(&record.auxflag, kAuxflagActualDuration, false);

    // This signals a playback change only if the old signature differed from the default.
    SetTimeSig(defaultSig);
    SetBits(&record.newflag, kNewflagDisplayUsed, false);

    record.measpace = kDefaultMeasureWidth;
    record.frontSpaceExtra = 0;
    record.backSpaceExtra = 0;
    SetBits(&record.auxflag, kAuxflagFullStaffNames, false);
}

void MSPEC::SetForwardRepeat(bool on)
{
    // Leaving early avoids a playback signal for a setting that does not change.
    if (HasForwardRepeat() == on)
        return;
    SignalPlaybackChange();
    SetBits(&record.meflag, kMeflagForwardRepeat, on);
}

void MSPEC::SetBackwardRepeat(bool on)
{
    // A backward repeat is held in two flag words, and the early return needs both to agree with
    // the request. SetClosingBarline sets the auxflag bit for heavy barlines as well, so that bit
    // can be on without a repeat and must then still be cleared here.
    if (HasBackwardRepeat() == on && ((record.auxflag & kAuxflagBackwardRepeat) != 0) == on)
        return;
    SignalPlaybackChange();
    SetBits(&record.meflag, kMeflagBackwardRepeat, on);
    SetBits(&record.auxflag, kAuxflagBackwardRepeat, on);
}

int16_t MSPEC::GetPositioningMode() const
{
    return int16_t(record.auxflag & kAuxflagModeMask);
}

void MSPEC::SetPositioningMode(int16_t mode)
{
    // The mode sits in the lowest bits without a shift. Masking it keeps a value too large for the
    // field from changing the neighbouring flags.
    record.auxflag = uint16_t((record.auxflag & ~kAuxflagModeMask) | (mode & kAuxflagModeMask));
}

void MSPEC::SetBarlineKind(int16_t kind)
{
    // The mask is applied after the shift, so excess bits of the kind are dropped and do not reach
    // other flags.
    record.meflag = uint16_t((record.meflag & ~kMeflagBarlineMask) | ((kind << kBarlineKindShift) & kMeflagBarlineMask));
}

bool MSPEC::IsHeavyBarlineKind(int16_t kind)
{
    return kind == kBarlineDouble || kind == kBarlineThick || kind == kBarlineFinal;
}

// Sets the kind together with the flags that depend on it, whereas SetBarlineKind changes the kind
// alone.
void MSPEC::SetClosingBarline(int16_t kind)
{
    SetBarlineKind(kind);
    const bool heavy = IsHeavyBarlineKind(kind);
    SetBits(&record.meflag, kMeflagMultiRestBreak, heavy);
    SetBits(&record.auxflag, kAuxflagBarlineOverridesGroups, heavy);
    // Going back to a light barline must not drop the bit while the measure still has a backward
    // repeat, so the repeat is asked for as well.
    SetBits(&record.auxflag, kAuxflagBackwardRepeat, heavy || HasBackwardRepeat());
}

void MSPEC::SetLeftBarlineKind(int16_t kind)
{
    // The left barline uses the same shift as the closing one but lives in newflag, so the two
    // kinds do not disturb each other.
    record.newflag =
        uint16_t((record.newflag & ~kNewflagLeftBarlineMask) | ((kind << kBarlineKindShift) & kNewflagLeftBarlineMask));
}

int16_t MSPEC::GetKeyDisplayMode() const
{
    return GetDisplayMode(record, kAuxflagKeyDisplayOff, kMeflagKeyDisplayOn);
}

void MSPEC::SetKeyDisplayMode(int16_t mode)
{
    SetDisplayMode(&record, kAuxflagKeyDisplayOff, kMeflagKeyDisplayOn, mode);
}

int16_t MSPEC::GetTimeDisplayMode() const
{
    return GetDisplayMode(record, kAuxflagTimeDisplayOff, kMeflagTimeDisplayOn);
}

void MSPEC::SetTimeDisplayMode(int16_t mode)
{
    SetDisplayMode(&record, kAuxflagTimeDisplayOff, kMeflagTimeDisplayOn, mode);
}

bool MSPEC::Load(int32_t measureNumber)
{
    return LoadWithMgr(measureNumber, GetMeasSpecListMgr());
}

bool MSPEC::LoadWithMgr(int32_t measureNumber, const MeasSpecListMgr* mgr)
{
    if (mgr && mgr->LoadMeasure(measureNumber, &record)) {
        measure = uint16_t(measureNumber);
        return true;
    }
    // The reset also runs for a null manager, so values from an earlier load never survive a
    // failed one.
    record = MeasSpecData();
    measure = 0;
    return false;
}

// The number is only compared with 1. The length comes from the record held here, so the caller
// must have loaded the measure it asks about.
int32_t MSPEC::GetDuration(int32_t measureNumber, bool actual) const
{
    if (actual && measureNumber == 1) {
        const int16_t pickup = GetPickupValue(1);
        // A pickup of 0 means there is none, and the time signature decides.
        if (pickup != 0)
            return pickup;
    }
    TIMESIG timeSig;
    GetTimeSig(&timeSig);
    return timeSig.GetMeasureDuration();
}

MeasSpecListMgr* GetMeasSpecListMgr()
{
    OtherTagList* tags = GetCurrentOtherTagList();
    if (!tags)
        return nullptr;
    if (MeasSpecListMgr* found = tags->FindMeasSpecListMgr())
        return found;
    // Not made yet: the current document makes it with its undo history, as
    // it makes every manager on first use.
    return GetDocumentList().GetMeasSpecListMgr();
}

int16_t GetMeasSpecCount()
{
    const MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    return mgr ? mgr->CountMeasureSpecs() : int16_t(0);
}

int16_t GetMeasureCount()
{
    return GetMeasSpecCount();
}

// A null manager here means the current document's own, while for MSPEC::LoadWithMgr it means
// there is no document.
MeasSpecData* GetMeasureSpecRecord(int32_t measureNumber, MeasSpecListMgr* mgr)
{
    if (measureNumber < 1)
        return nullptr;
    if (!mgr)
        mgr = GetMeasSpecListMgr();
    return mgr ? mgr->GetMeasureRecord(measureNumber) : nullptr;
}

bool IsValidMeasure(int32_t measureNumber)
{
    const MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    return mgr && mgr->IsValidMeasure(measureNumber);
}

uint32_t GetMeasSpecVersion()
{
    const MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    // The answer 0 covers both a missing document and a stored version of 0.
    return mgr ? mgr->recordLayoutVersion : 0;
}

void SetMeasSpecVersion(uint32_t version)
{
    if (MeasSpecListMgr* mgr = GetMeasSpecListMgr())
        mgr->recordLayoutVersion = version;
}

bool DeleteMeasureSpec(int32_t measureNumber)
{
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    MSPEC doomed;
    // The record is loaded first because only it holds the ids of its composite lists; once the
    // measure is deleted they could no longer be found from it.
    if (measureNumber <= 0 || !mgr || !doomed.LoadWithMgr(measureNumber, mgr))
        return false;
    SignalPlaybackChange();
    TIMESIG value;
    doomed.GetTimeSig(&value);
    value.DeleteComposites();
    doomed.GetDisplayTimeSig(&value);
    value.DeleteComposites();
    return mgr->DeleteMeasure(measureNumber, true);
}

bool CopyMeasureSpec(int32_t from, int32_t to)
{
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    if (!mgr)
        return false;
    // The signal goes out before the copy is tried, so it is sent even when CopyMeasure answers
    // false.
    SignalPlaybackChange();
    return mgr->CopyMeasure(from, to, true);
}

bool MeasureHasRepeatBackBracket(int32_t measureNumber)
{
    MSPEC spec;
    if (!spec.Load(measureNumber))
        return false;
    // Both bits are required; a backward repeat without a repeat ending answers false.
    const uint16_t both = kMeflagBackwardRepeat | kMeflagRepeatEnding;
    return (spec.record.meflag & both) == both;
}

bool MeasSpecData::Load(int32_t measureNumber)
{
    MSPEC spec;
    // A failed load leaves a new record in spec, so this record is overwritten with defaults in
    // that case too.
    const bool loaded = spec.Load(measureNumber);
    *this = spec.record;
    return loaded;
}

bool MeasSpecData::Save(int32_t measureNumber) const
{
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    // Only measures that exist are stored: SaveAsMeasure grows the list.
    if (!mgr || !mgr->IsValidMeasure(measureNumber))
        return false;
    // No playback signal is sent on this path. Code that changes playback fields directly, without
    // the MSPEC setters, has to call SignalPlaybackChange itself.
    return mgr->SaveMeasure(measureNumber, *this, true);
}

bool MeasSpecData::SaveAsMeasure(int32_t measureNumber) const
{
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    if (!mgr || measureNumber < 1 || measureNumber > MeasSpecListMgr::kMaxMeasures)
        return false;
    SignalPlaybackChange();
    // The measures in between start as new records.
    while (mgr->CountMeasureSpecs() < measureNumber - 1) {
        // An answer of 0 means the append failed. Returning here keeps the loop from running on
        // with a count that no longer grows; measures appended before the failure stay.
        if (mgr->AppendMeasure(MeasSpecData(), true) == 0)
            return false;
    }
    // Saving as measure 5 in a document of 2 appends new measures 3 and 4 above, then this record
    // as 5, and the returned number confirms where it landed. If measure 5 already exists, it is
    // overwritten below.
    if (mgr->CountMeasureSpecs() < measureNumber)
        return mgr->AppendMeasure(*this, true) == measureNumber;
    return mgr->SaveMeasure(measureNumber, *this, true);
}

int32_t MeasSpecData::Append() const
{
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    if (!mgr)
        return 0;
    SignalPlaybackChange();
    return mgr->AppendMeasure(*this, true);
}

TIMESIG MeasSpecData::TimeSig() const
{
    TIMESIG value;
    // The temporary has measure number 0, which does not matter because GetTimeSig reads only the
    // record.
    MSPEC(*this).GetTimeSig(&value);
    return value;
}
