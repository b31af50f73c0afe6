/*
 * Turns two static tables of field rows into flat records and offers small readers on top of them.
 * FindFieldMap picks the table for a tag, and AssembleOptionRecord walks it, fetching each source
 * record through LoadRecord and handing it to PutField, which converts and places one field at a
 * time. The readers at the end ask LoadRecord for the composite tags instead of calling the
 * assembler themselves. No state is kept here between calls.
 */
#include "kinetica/settings/record_maps.h"

#include <cstring>
#include <vector>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"

namespace kinetica {

namespace {

constexpr uint32_t kTagPlaybackPrefs = Tag4('p', 'f', 'M', 'S');
constexpr uint32_t kTagPlaybackList = Tag4('p', 'f', 'P', 'L');
constexpr uint32_t kTagMx = Tag4('o', 't', 'M', 'x');
constexpr int32_t kOptionRecordSize = 12;

using C = FieldConversion;

constexpr FieldMapRow Row(const char* t, int16_t offset, int8_t word, int8_t width = 16, C conversion = C::Word,
                          int16_t cmper = 0, int16_t incident = 0)
{
    return FieldMapRow{cmper, incident, {t[0], t[1]}, offset, word, width, conversion};
}

// Rows run in output order and leave no gaps, and RecordSize depends on that: 42 words fill the
// first 84 bytes, and the remaining 8 + 4 + 4 + 4 bytes bring the record to 104. A new row must
// keep the packing, and the readers' fixed buffer sizes must follow.
constexpr FieldMapRow kPlaybackPrefsMap[] = {
    Row("36", 0, 4),   Row("03", 2, 4),   Row("03", 4, 5),   Row("09", 6, 5),
    Row("36", 8, 2),   Row("36", 10, 3),  Row("36", 12, 1, 16, C::NotWord),
    Row("41", 14, 0),  Row("41", 16, 1),  Row("20", 18, 0),  Row("27", 20, 1),
    Row("01", 22, 0),  Row("13", 24, 2),  Row("15", 26, 4),  Row("27", 28, 0),
    Row("27", 30, 4),  Row("44", 32, 4),  Row("27", 34, 2),  Row("12", 36, 2),
    Row("12", 38, 3),  Row("12", 40, 1),  Row("41", 42, 1, 16, C::Word, 0, 2),
    Row("23", 44, 1),  Row("19", 46, 2),  Row("19", 48, 3),  Row("31", 50, 5),
    Row("19", 52, 4, 16, C::LowByte),     Row("19", 54, 5, 16, C::LowByte),
    Row("44", 56, 3),  Row("05", 58, 4),  Row("05", 60, 5),  Row("13", 62, 0),
    Row("41", 64, 5),  Row("12", 66, 4),  Row("01", 68, 1),  Row("93", 70, 4),
    Row("76", 72, 4),  Row("93", 74, 2),  Row("76", 76, 3),  Row("17", 78, 5),
    Row("23", 80, 4),  Row("16", 82, 5),  Row("62", 84, 0, 32, C::TwoWordsHighFirst),
    Row("62", 88, 2, 32, C::TwoWordsHighFirst),
    Row("41", 92, 0, 16, C::Word, 0, 2),  Row("41", 94, 2),
    Row("41", 96, 3, 32, C::TwoWordsHighFirst, 0, 1),
    Row("76", 100, 5), Row("FI", 102, 2, 16, C::Word, 10),
};

constexpr FieldMapRow kPlaybackListMap[] = {
    Row("13", 0, 1), Row("39", 2, 3), Row("36", 4, 0), Row("36", 6, 5),
    Row("37", 8, 0), Row("37", 10, 1), Row("37", 12, 2),
};

// Compares cmper as written in the table, before AssembleOptionRecord replaces 0 by the
// document-wide key, so a row that spelled that key out would be loaded separately from one that
// has 0.
bool SameRecord(const FieldMapRow& a, const FieldMapRow& b)
{
    return a.tag[0] == b.tag[0] && a.tag[1] == b.tag[1] && a.cmper == b.cmper && a.incident == b.incident;
}

uint16_t WordOf(const uint8_t* record, int32_t word)
{
    // A record holds words 0 to 5. The bound also covers the second half of a 32-bit field: one
    // starting at word 5 would ask for word 6 and get 0.
    if (word < 0 || word >= kOptionRecordSize / 2)
        return 0;
    uint16_t w;
    std::memcpy(&w, record + 2 * word, 2);
    return w;
}

void PutField(uint8_t* out, const FieldMapRow& row, const uint8_t* record)
{
    const uint16_t word = WordOf(record, row.sourceWord);
    if (row.width == 32) {
        // The lower-numbered word becomes the high half: words 1 and 2 give 0x00010002, or 65538.
        // Under any other conversion a 32-bit field takes a single word, sign-extended, so 0xFFFF
        // becomes -1.
        const uint32_t value = row.conversion == C::TwoWordsHighFirst
                                   ? uint32_t(word) << 16 | WordOf(record, row.sourceWord + 1)
                                   : uint32_t(int32_t(int16_t(word)));
        std::memcpy(out + row.offset, &value, 4);
        return;
    }
    uint16_t value = word;
    if (row.conversion == C::NotWord)
        value = word == 0 ? 1 : 0;
    else if (row.conversion == C::LowByte)
        value = word & 0xFF;
    std::memcpy(out + row.offset, &value, 2);
}

int32_t RecordSize(const FieldMap& map)
{
    int32_t size = 0;
    for (int32_t i = 0; i < map.count; ++i)
        size += map.rows[i].width / 8;
    return size;
}

}  // namespace

bool FindFieldMap(uint32_t tag, FieldMap* map)
{
    if (tag == kTagPlaybackPrefs) {
        *map = FieldMap{kPlaybackPrefsMap, int32_t(sizeof kPlaybackPrefsMap / sizeof kPlaybackPrefsMap[0])};
        return true;
    }
    if (tag == kTagPlaybackList) {
        *map = FieldMap{kPlaybackListMap, int32_t(sizeof kPlaybackListMap / sizeof kPlaybackListMap[0])};
        return true;
    }
    return false;
}

bool AssembleOptionRecord(void* buffer, uint32_t* size, const FieldMap& map)
{
    if (!size)
        return false;
    const int32_t recordSize = RecordSize(map);
    // The size goes in as the buffer's capacity and comes out as the full record size, so the
    // capacity has to be saved before it is overwritten.
    const uint32_t capacity = *size;
    *size = uint32_t(recordSize);
    if (!buffer)
        return true;
    // A caller's buffer smaller than the record takes the record's start.
    std::vector<uint8_t> assembled(size_t(recordSize), 0);
    std::vector<bool> done(size_t(map.count), false);
    for (int32_t i = 0; i < map.count; ++i) {
        if (done[size_t(i)])
            continue;
        const FieldMapRow& row = map.rows[i];
        OtherKey key;
        key.cmper = row.cmper == 0 ? kDocumentOptionCmper : row.cmper;
        key.incident = row.incident;
        uint8_t record[kOptionRecordSize] = {};
        uint32_t recordBytes = sizeof record;
        // A failed load counts as a record of zeros, and the conversions still run on it: plain
        // words give 0, but the NotWord field at offset 12 becomes 1. The tags loaded here begin
        // with 'ot', so FindFieldMap turns them down.
        if (!LoadRecord(Tag4('o', 't', row.tag[0], row.tag[1]), &key, record, &recordBytes, kApiVersion))
            std::memset(record, 0, sizeof record);
        // Serves every later row that shares this record, wherever it stands in the table. The
        // load for "03" fills offsets 2 and 4 together, while "41" takes three loads because its
        // rows use incidents 0, 1 and 2.
        for (int32_t j = i; j < map.count; ++j) {
            if (!done[size_t(j)] && SameRecord(map.rows[j], row)) {
                PutField(assembled.data(), map.rows[j], record);
                done[size_t(j)] = true;
            }
        }
    }
    std::memcpy(buffer, assembled.data(), capacity < uint32_t(recordSize) ? capacity : uint32_t(recordSize));
    return true;
}

bool ReadMxRecord(uint8_t out[12], int16_t cmper, int16_t incident)
{
    OtherKey key;
    key.cmper = cmper;
    key.incident = incident;
    uint32_t size = kOptionRecordSize;
    return LoadRecord(kTagMx, &key, out, &size, kApiVersion) != 0;
}

bool PlaybackPrefsRecord(uint8_t out[104])
{
    uint32_t size = 104;
    return LoadRecord(kTagPlaybackPrefs, nullptr, out, &size) != 0;
}

bool PlaybackPrefsFlag()
{
    uint8_t record[104] = {};
    if (!PlaybackPrefsRecord(record))
        return false;
    int16_t word;
    // kPlaybackPrefsMap fills offset 78 from word 5 of option record "17"; the two must move
    // together.
    std::memcpy(&word, record + 78, 2);
    return word != 0;
}

int16_t PlaybackPrefWord(bool choose)
{
    uint8_t record[14] = {};
    uint32_t size = sizeof record;
    // The result is not checked: if nothing is written, the zeroed buffer makes both modes return
    // 0.
    LoadRecord(kTagPlaybackList, nullptr, record, &size);
    int16_t words[7];
    std::memcpy(words, record, sizeof words);
    if (choose)
        return words[3] != 0 ? 1 : words[2];
    return words[4];
}

}  // namespace kinetica
