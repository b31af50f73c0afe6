/*
 * Builds the default instrument, copies and compares instruments, and moves fixed-size texts
 * between record fields and buffers. Copy construction and assignment both run through CopyFrom,
 * which yields a copy with id 0 and its fret table marked as not built. The string count lives in
 * two places, rec.noOfStrings and the length of the strings list; the default constructor sets
 * both and derives the string incidence count from the first.
 */
#include "velmar/layout/fret_instrument.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string.h>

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
    // The table entries are not copied, so the flag has to be cleared; the next lookup on a
    // diatonic copy rebuilds them from the copied masks.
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
    // Rounds two bytes per string up to whole 12-byte incidences: 6 strings give 23 / 12 = 1, 7
    // give 25 / 12 = 2 and 24 give 59 / 12 = 4.
    return int16_t((2 * n + 11) / (2 * kStringsPerIncidence));
}

bool FretInstrument::operator==(const FretInstrument& other) const
{
    if (rec.diatonicStepsLo != other.rec.diatonicStepsLo || rec.diatonicStepsHi != other.rec.diatonicStepsHi ||
        rec.noOfFrets != other.rec.noOfFrets || rec.noOfStrings != other.rec.noOfStrings ||
        rec.rapidClef != other.rec.rapidClef)
        return false;
    // All 48 bytes count, including those after the terminator, which SetFretRecordText leaves at
    // zero.
    if (std::memcmp(rec.name, other.rec.name, sizeof rec.name) != 0)
        return false;
    if (strings.GetCount() != other.strings.GetCount())
        return false;
    for (int32_t k = 0; k < strings.GetCount(); ++k)
        if (!(strings.GetItems()[k] == other.strings.GetItems()[k]))
            return false;
    return true;
}

void FretInstrument::Clear()
{
    rec.diatonicStepsLo = 0;
    rec.diatonicStepsHi = 0;
    rec.rapidClef = 0;
    fretTableValid = 0;
}

bool FretInstrument::GetName(char* buffer, size_t size) const
{
    return GetFretRecordText(rec.name, sizeof rec.name, buffer, size);
}

void SetFretRecordText(char* field, size_t fieldSize, const char* text)
{
    if (!field || fieldSize == 0)
        return;
    std::memset(field, 0, fieldSize);
    if (text)
        std::memcpy(field, text, strnlen(text, fieldSize - 1));
}

bool GetFretRecordText(const char* field, size_t fieldSize, char* buffer, size_t size)
{
    // Stops after fieldSize - 1 bytes, so a field without a terminator is still read within its
    // bounds. fieldSize must be at least 1, since 0 would wrap around.
    const size_t length = strnlen(field, fieldSize - 1);
    if (!buffer || length + 1 > size) {
        ReportStringOverflow();
        return false;
    }
    std::memcpy(buffer, field, length);
    buffer[length] = '\0';
    return true;
}
