/*
 * Moves a staff's own signatures between their 20-byte stored form and TIMESIG values. Load and
 * Save treat two detail incidences as one block, while the getters and setters translate between
 * the record's flag bits and those of TIMESIG. The setters leave the Has bits as they are, so a
 * caller sets those itself, as InitIndepSigsForStaff does.
 */
#include "velmar/layout/indep_sig_rec.h"

#include "velmar/db/record_access_detail.h"
#include "velmar/records/timesig.h"

namespace {

constexpr int16_t kIncidents = 2;

void SetBit(uint16_t* word, uint16_t bit, bool on)
{
    *word = uint16_t(on ? (*word | bit) : (*word & ~bit));
}

}  // namespace

bool IndepSigRec::Load(int16_t staff, int16_t measure)
{
    // Read into a local first, so that a lone first incidence (a count of 1) never leaves this
    // record half filled.
    IndepSigRec loaded;
    int16_t total = 0;
    if (LoadDetailRecords(kIndepSigTag, uint16_t(staff), uint16_t(measure), 0, kIncidents, &loaded, &total) <
        kIncidents) {
        *this = IndepSigRec();
        return false;
    }
    *this = loaded;
    return true;
}

bool IndepSigRec::Save(int16_t staff, int16_t measure) const
{
    return SaveDetailRecords(kIndepSigTag, uint16_t(staff), uint16_t(measure), 0, kIncidents, this);
}

void IndepSigRec::GetTimeSig(TIMESIG* out) const
{
    if (!out)
        return;
    out->Set(beats, beatDuration, (flags & kIndepSigCompositeTop) != 0, (flags & kIndepSigCompositeBottom) != 0);
    out->ApplyAbbreviation();
}

void IndepSigRec::SetTimeSig(const TIMESIG& value)
{
    beats = value.beats;
    beatDuration = value.beatDuration;
    SetBit(&flags, kIndepSigCompositeTop, value.IsCompositeTop());
    SetBit(&flags, kIndepSigCompositeBottom, value.IsCompositeBottom());
}

void IndepSigRec::GetDisplayTimeSig(TIMESIG* out) const
{
    if (!out)
        return;
    out->Set(dispBeats, dispBeatDuration, (flags & kIndepSigDisplayCompositeTop) != 0,
             (flags & kIndepSigDisplayCompositeBottom) != 0);
    if ((flags & kIndepSigDisplaySymbol) != 0)
        out->flags |= kTimeSigSymbol;
    // The record keeps the value's bits 8-9 in its own bits 4-5: 0x0020 here becomes 0x0200 in the
    // value.
    out->flags |= uint16_t((flags & kIndepSigDisplayValueMask) << kDisplayValueShift);
}

void IndepSigRec::SetDisplayTimeSig(const TIMESIG& value)
{
    dispBeats = value.beats;
    dispBeatDuration = value.beatDuration;
    SetBit(&flags, kIndepSigDisplayCompositeTop, value.IsCompositeTop());
    SetBit(&flags, kIndepSigDisplayCompositeBottom, value.IsCompositeBottom());
    SetBit(&flags, kIndepSigDisplaySymbol, (value.flags & kTimeSigSymbol) != 0);
    flags = uint16_t((flags & ~kIndepSigDisplayValueMask) |
                     ((value.flags & kTimeSigDisplayValueMask) >> kDisplayValueShift));
}

void IndepSigRec::ReleaseTimeSig()
{
    // DeleteComposites works on a TIMESIG, so the fields go out into one and its state afterwards
    // is stored back.
    TIMESIG value;
    GetTimeSig(&value);
    value.DeleteComposites();
    SetTimeSig(value);
}

void IndepSigRec::ReleaseDisplayTimeSig()
{
    TIMESIG value;
    GetDisplayTimeSig(&value);
    value.DeleteComposites();
    SetDisplayTimeSig(value);
}

void IndepSigRec::CopyFrom(const IndepSigRec& other)
{
    if (&other == this)
        return;
    key = other.key;
    word3 = other.word3;
    flags = other.flags;
    for (int i = 0; i < 3; ++i)
        words7to9[i] = other.words7to9[i];
    CopyTimeSigsWithComposites(other, this);
}

void IndepSigRec::Assign(const IndepSigRec& other)
{
    // Without this test the releases below would delete the very lists that are about to be
    // duplicated.
    if (&other == this)
        return;
    ReleaseTimeSig();
    ReleaseDisplayTimeSig();
    // Unlike in CopyFrom, word3 and words7to9 keep this record's values.
    key = other.key;
    flags = other.flags;
    CopyTimeSigsWithComposites(other, this);
}

bool DeleteIndepSigRec(int16_t staff, int16_t measure)
{
    return DeleteDetailRecords(kIndepSigTag, uint16_t(staff), uint16_t(measure), 0, kIncidentAfterLast);
}

bool IndepSigRecExists(int16_t staff, int16_t measure)
{
    // Looks at incidence 0 alone, whereas Load wants both.
    return DetailRecordExists(kIndepSigTag, uint16_t(staff), uint16_t(measure), 0);
}
