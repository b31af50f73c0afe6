// A fretted instrument as the body of its library and clip packet.
#include <algorithm>
#include <cstring>

#include "velmar/docfile/byte_order.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/util/velmarfile.h"

int32_t FretInstrument::ReadFromLibrary(VELMARFILE& file)
{
    FretInstrumentRec header;
    int32_t status = file.Read(&header, int32_t(sizeof header));
    if (status != 0)
        return status;
    uint16_t count = header.noOfStrings;
    if (file.swapBytes)
        SwapBytes16(&count);
    if (count < 1 || count > kMaxFretStrings)
        return kFretInstrumentBadStrings;
    SCStringData read[kMaxFretStrings];
    status = file.Read(read, int32_t(count * sizeof(SCStringData)));
    if (status != 0)
        return status;
    if (!strings.SetCount(count))
        return kFretInstrumentBadStrings;
    rec = header;
    for (int32_t k = 0; k < count; ++k)
        strings.GetItems()[k] = read[k];
    stringIncidences = StringIncidencesFor(count);
    fretTableValid = 0;
    return 0;
}

int32_t FretInstrument::WriteToLibrary(VELMARFILE& file) const
{
    int32_t status = file.Write(&rec, int32_t(sizeof rec));
    if (status != 0)
        return status;
    const int32_t count = std::min<int32_t>(rec.noOfStrings, strings.GetCount());
    for (int32_t k = 0; k < count && status == 0; ++k)
        status = file.Write(&strings.GetItems()[k], int32_t(sizeof(SCStringData)));
    // A list shorter than the count still writes the count's bytes, so the
    // packet's length stays what the count says.
    const SCStringData zero;
    for (int32_t k = count; k < rec.noOfStrings && status == 0; ++k)
        status = file.Write(&zero, int32_t(sizeof zero));
    return status;
}

void FretInstrument::SwapHeaderWords()
{
    // The six words sit at the start of the packed header; swapped through
    // an aligned copy.
    uint16_t words[6];
    std::memcpy(words, &rec, sizeof words);
    for (uint16_t& word : words)
        SwapBytes16(&word);
    std::memcpy(static_cast<void*>(&rec), words, sizeof words);
    fretTableValid = 0;
}
