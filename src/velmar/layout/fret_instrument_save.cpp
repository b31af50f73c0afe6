// Editing a fretted instrument and writing it to the document, and the
// one-string instruments that tablature staves of older documents name.
#include <algorithm>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/util/pitch_name.h"

namespace {

constexpr uint16_t kFretInstrumentRecordTag = 149;
constexpr int32_t kFretIncidentBytes = 12;
constexpr uint16_t kSingleStringFrets = 20;
constexpr size_t kSingleStringNameSize = 47;

}  // namespace

// Resizes the string array first and the header fields after it, so a failed resize leaves
// noOfStrings and stringIncidences as they were. Strings that stay keep their data and added ones
// start cleared.
void FretInstrument::SetNumStrings(int32_t n)
{
    // The unsigned cast makes a negative count very large, so -1 ends as kMaxFretStrings and not
    // as 0.
    const uint32_t wanted = std::min<uint32_t>(uint32_t(n), uint32_t(kMaxFretStrings));
    const int32_t old = strings.GetCount();
    if (!strings.SetCount(int32_t(wanted)))
        return;
    for (int32_t k = old; k < strings.GetCount(); ++k)
        strings.GetItems()[k] = SCStringData();
    rec.noOfStrings = uint16_t(wanted);
    stringIncidences = StringIncidencesFor(int32_t(wanted));
}

void FretInstrument::SetNumFrets(int32_t n)
{
    rec.noOfFrets = uint16_t(std::min<uint32_t>(uint32_t(n), uint32_t(kMaxFrets)));
}

void FretInstrument::SetStringPitch(int32_t k, uint8_t key)
{
    // Strings are numbered from 1 while the array starts at 0; a number outside the current count
    // is ignored.
    if (k >= 1 && k <= strings.GetCount())
        strings.GetItems()[k - 1].key = key;
}

void FretInstrument::SetName(const char* text)
{
    SetFretRecordText(rec.name, sizeof rec.name, text);
}

// Writes the header over the first incidences and the strings over those that follow, then removes
// what lies behind them. An id of 0 means the instrument has no record yet: it gets a free id with
// `create` and fails without it.
bool FretInstrument::Save(bool create)
{
    if (id == 0) {
        if (!create)
            return false;
        id = NewFretInstrumentID();
        if (id == 0)
            return false;
    }
    // A copy is written so that the reserved field is stored as 0 while the member keeps its
    // value.
    FretInstrumentRec header = rec;
    header.reserved = 0;
    const auto* block = reinterpret_cast<const uint8_t*>(&header);
    int16_t incident = 0;
    for (; incident < kFretInstrumentHeaderIncidences; ++incident)
        if (!SaveOtherRecord(kFretInstrumentRecordTag, id, incident, block + incident * kFretIncidentBytes))
            return false;
    // The smaller count wins, so the loop neither reads past the array nor stores strings the
    // header does not announce.
    const int32_t count = std::min<int32_t>(strings.GetCount(), rec.noOfStrings);
    for (int32_t first = 0; first < count; first += kStringsPerIncidence) {
        // Zeroed for each incidence, so the places after the last string are stored as 0.
        SCStringData slots[kStringsPerIncidence] = {};
        for (int32_t k = 0; k < kStringsPerIncidence && first + k < count; ++k)
            slots[k] = strings.GetItems()[first + k];
        SaveOtherRecord(kFretInstrumentRecordTag, id, incident++, slots);
    }
    // `incident` is now the first number not written. Deleting from there removes strings left by
    // a longer earlier save under the same id.
    DeleteOtherRecords(kFretInstrumentRecordTag, id, incident, kIncidentAfterLast);
    return true;
}

bool FretInstrument::SaveAs(uint16_t instrumentId, bool create)
{
    id = instrumentId;
    return Save(create);
}

bool FretInstrumentExists(uint16_t instrumentId)
{
    return OtherRecordExists(kFretInstrumentRecordTag, instrumentId, 0);
}

uint16_t NewFretInstrumentID()
{
    return FindFreeOtherCmper(kFretInstrumentRecordTag, 1, 0xFFFF, true);
}

bool FindFretInstrument(uint16_t& instrumentId)
{
    // The key starts behind the last incidence of the given id, so one step reaches the next
    // instrument and not another incidence of this one. Starting with 0 and passing each result
    // back in visits the instruments in turn; the id is unchanged when false is returned.
    OtherRecKey key(kFretInstrumentRecordTag, instrumentId, int16_t(GetCurrentRecordPartID()), kIncidentAfterLast);
    if (!key.Next(kFretInstrumentRecordTag) || key.tag != kFretInstrumentRecordTag)
        return false;
    instrumentId = key.cmp1;
    return true;
}

// Returns the first stored chromatic instrument whose only string has this pitch, and creates one
// when the search finds none. The answer is 0 when the new instrument cannot be saved.
uint16_t FindOrCreateSingleStringInstrument(uint16_t key)
{
    uint16_t found = 0;
    while (FindFretInstrument(found)) {
        const FretInstrument instrument(found);
        if (instrument.IsChromatic() && instrument.rec.noOfStrings == 1 &&
            uint16_t(instrument.GetStringPitch(1)) == key)
            return found;
    }
    FretInstrument made;
    made.SetNumFrets(kSingleStringFrets);
    // The count must be set before the pitch, because SetStringPitch ignores a string the array
    // does not have yet.
    made.SetNumStrings(1);
    made.SetStringPitch(1, uint8_t(key));
    char name[kSingleStringNameSize] = {};
    FormatPitchName(int32_t(key), name, int32_t(sizeof name), true);
    made.SetName(name);
    return made.Save(true) ? made.id : uint16_t(0);
}
