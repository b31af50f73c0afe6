// The two document-option records the plug-in reads whole, the 104-byte
// 'pfMS' and the 14-byte 'pfPL', are not records of the host: the host
// keeps their fields in its 12-byte option records ('ot' plus two
// characters, six 16-bit words). A load of either tag is assembled here
// field by field from those records; every other tag passes through.
#pragma once

#include <cstdint>

namespace kinetica {

enum class FieldConversion : uint8_t { Word, TwoWordsHighFirst, NotWord, LowByte };

struct FieldMapRow {
    int16_t cmper = 0;  // 0 stands for the document-wide key -2
    int16_t incident = 0;
    char tag[2] = {};
    int16_t offset = 0;
    int8_t sourceWord = 0;
    int8_t width = 16;
    FieldConversion conversion = FieldConversion::Word;
};

struct FieldMap {
    const FieldMapRow* rows = nullptr;
    int32_t count = 0;
};

// The map of 'pfMS' or 'pfPL'; false for every other tag.
bool FindFieldMap(uint32_t tag, FieldMap* map);
// Sets *size to the record size; without a buffer only that. Each option
// record is loaded once however many fields it gives; a field whose record
// is missing reads 0. False without a size.
bool AssembleOptionRecord(void* buffer, uint32_t* size, const FieldMap& map);
// The option record 'otMx' of that key.
bool ReadMxRecord(uint8_t out[12], int16_t cmper, int16_t incident);

// The playback preferences.
bool PlaybackPrefsRecord(uint8_t out[104]);
// True when the 'pfMS' word at offset 78 is not 0.
bool PlaybackPrefsFlag();
// With `choose`: 1 when the 'pfPL' word at offset 6 is not 0, else its word
// at 4; without: its word at 8.
int16_t PlaybackPrefWord(bool choose);

}  // namespace kinetica
