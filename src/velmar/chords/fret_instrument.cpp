#include "velmar/chords/fret_instrument.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr uint16_t kDefaultFrets = 20;
// Open keys of the default tuning, string 1 (the highest) first.
constexpr uint8_t kDefaultTuning[] = {64, 59, 55, 50, 45, 40};

}  // namespace

FretInstrument::FretInstrument()
{
    rec.noOfFrets = kDefaultFrets;
    rec.noOfStrings = uint16_t(std::size(kDefaultTuning));
    if (strings.SetCount(int32_t(std::size(kDefaultTuning)))) {
        for (int32_t i = 0; i < strings.GetCount(); ++i)
            strings.GetItems()[i].key = kDefaultTuning[i];
    }
    stringIncidences = StringIncidencesFor(rec.noOfStrings);
    // Room for more than the name holds, so that a text that does not fit
    // is seen and reported instead of quietly cut.
    char text[256] = {};
    LoadResString(kDefaultFretInstrumentNameId, text, int(sizeof text));
    CopyStringBounded(rec.name, sizeof rec.name, text, std::strlen(text));
}

FretInstrument::FretInstrument(const FretInstrument& other)
{
    CopyFrom(other);
}

FretInstrument& FretInstrument::operator=(const FretInstrument& other)
{
    if (&other != this)
        CopyFrom(other);
    return *this;
}

void FretInstrument::CopyFrom(const FretInstrument& other)
{
    rec = other.rec;
    rec.reserved = 0;
    strings.Assign(other.strings);
    headerIncidences = other.headerIncidences;
    stringIncidences = other.stringIncidences;
    id = 0;
    fretTableValid = 0;
}

void FretInstrument::ReleaseStrings()
{
    // Assigning an empty list also gives back a block that an empty list may
    // still hold.
    strings.Assign(STVLIST<SCStringData>());
}

int16_t FretInstrument::StringIncidencesFor(int32_t n)
{
    if (n <= 0)
        return 0;
    return int16_t((2 * n + 11) / (2 * kStringsPerIncidence));
}
