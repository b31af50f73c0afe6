// Reading a fretted instrument from the document.
#include <algorithm>
#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/layout/fret_instrument.h"

namespace {

constexpr uint16_t kFretInstrumentTag = 149;
constexpr int32_t kIncidenceBytes = 12;
static_assert(kStringsPerIncidence == kIncidenceBytes / int32_t(sizeof(SCStringData)));

}  // namespace

FretInstrument::FretInstrument(uint16_t instrumentId) : FretInstrument()
{
    Load(instrumentId);
}

void FretInstrument::Load(uint16_t instrumentId)
{
    FretInstrumentRec header;
    auto* block = reinterpret_cast<uint8_t*>(&header);
    int16_t incidences = 0;
    bool complete = true;
    // Incidence 0 is read unconditionally because that call also fills in the incidence count that
    // limits the later passes. A record with fewer than five leaves the rest of the header at its
    // zero defaults.
    for (int16_t i = 0; i < kFretInstrumentHeaderIncidences && (i == 0 || i < incidences); ++i) {
        uint8_t words[kIncidenceBytes];
        if (!LoadOtherRecord(kFretInstrumentTag, instrumentId, i, words, i == 0 ? &incidences : nullptr)) {
            complete = false;
            break;
        }
        std::memcpy(block + i * kIncidenceBytes, words, kIncidenceBytes);
    }
    // A string count no instrument can have means damaged data: it is refused
    // before any list is sized, and the instrument stays the default one.
    if (!complete || header.noOfStrings < 1 || header.noOfStrings > kMaxFretStrings) {
        *this = FretInstrument();
        // Must follow the assignment, which resets the id to 0.
        id = instrumentId;
        return;
    }
    rec = header;
    strings.SetCount(rec.noOfStrings);
    // Zeroed first, so strings whose incidence cannot be read keep key 0.
    for (int32_t k = 0; k < strings.GetCount(); ++k)
        strings.GetItems()[k] = SCStringData();
    stringIncidences = StringIncidencesFor(rec.noOfStrings);
    int32_t next = 0;
    // Strings start at incidence 5, right after the header. With 7 strings, incidence 5 fills six
    // and incidence 6 supplies the last one; its other five slots are ignored.
    for (int16_t i = kFretInstrumentHeaderIncidences; next < rec.noOfStrings; ++i) {
        SCStringData slots[kStringsPerIncidence];
        if (!LoadOtherRecord(kFretInstrumentTag, instrumentId, i, slots, nullptr))
            break;
        for (int32_t k = 0; k < kStringsPerIncidence && next < strings.GetCount(); ++k)
            strings.GetItems()[next++] = slots[k];
    }
    fretTableValid = 0;
    id = instrumentId;
}
