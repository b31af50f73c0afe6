#include "velmar/options/option_record_defaults.h"

#include <array>
#include <cstring>
#include <iterator>

#include "velmar/db/other_tag_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/document_options.h"

namespace {

struct DefaultOptionRecord {
    uint16_t tag;
    int16_t incidence;
    int16_t words[6];
};

// The six words of each option record of a new document, as stored: page
// format and measure spacing fields, music-font characters of the default
// font, line widths in 1/64 VVPU, 32-bit values high word first and floats as
// their value x 10000.
constexpr DefaultOptionRecord kDefaults[] = {
    // default clef, note shapes, ledger extensions, system values E of
    // systems and of the first system
    {15, 0, {0, 0, 6, 6, -80, 0}},
    // facing margins (top, left, bottom, right), facing on, page 1 top margin
    {16, 0, {-144, 144, 144, -144, 0, -144}},
    {17, 0, {-463, 144, 18, 18, 0, 0}},
    // second flags up and down, repeat ending and text words
    {19, 0, {114, 82, 0, 96, 0, 0}},
    // flag, quarter, half, whole and breve noteheads, natural
    {20, 0, {0, 207, 250, 119, 87, 110}},
    // flat, sharp, double sharp, double flat, augmentation dot, first up flag
    {21, 0, {98, 35, 220, 186, 46, 106}},
    // first down flag, rests from the spare to the quarter
    {22, 0, {74, 221, 227, 183, 238, 206}},
    {23, 0, {228, 197, 168, 244, 183, 1}},
    {24, 0, {0, 75, 239, 229, 0, 0}},
    // chord accidentals, 8vb
    {25, 0, {110, 98, 35, 186, 220, 215}},
    {26, 0, {1, 1, 0, 1, 1, 195}},
    {27, 0, {4, 1024, 75, -8, 0, 1}},
    // page height (hi, lo), grace note percent, group and tuplet words
    {28, 0, {0, 3168, 85, -12, 12, 0}},
    // lyric word (hi, lo), page width (hi, lo), curve resolution, constant 6
    {29, 0, {0, 144, 0, 2448, 32, 6}},
    // page margins (top, left, bottom, right)
    {30, 0, {-144, 144, 144, -144, 0, 0}},
    // system values A, B, D and C, constant 6, pickup
    {31, 0, {-80, 0, 0, -200, 6, 0}},
    // key and time spaces
    {32, 0, {24, 0, 12, 24, 12, 0}},
    {32, 1, {0, 0, 0, 24, 12, 43}},
    {32, 2, {99, 67, 0, 0, 0, 0}},
    // clef spaces, common and cut time abbreviated, their characters
    {33, 0, {24, 0, 1, 1, 99, 67}},
    {34, 0, {12, 18, 0, 20, 84, 60}},
    {35, 0, {0, 8, 432, 6, 0, 4}},
    {36, 0, {1, -24, -24, -24, 0, 0}},
    {37, 0, {50, 6, 46, 46, 0, 100}},
    {41, 0, {1, 0, 0, 224, 128, 24}},
    // the loop records: word 5 only
    {42, 0, {0, 0, 0, 0, 0, 0}},
    {43, 0, {0, 0, 0, 0, 0, 1}},
    {44, 0, {0, 0, 0, 0, 0, 4}},
    {45, 0, {0, 0, 0, 0, 0, 0}},
    {46, 0, {0, 0, 0, 0, 0, 0}},
    {47, 0, {0, 0, 0, 0, 0, 0}},
    {48, 0, {0, 0, 0, 0, 0, 1}},
    {49, 0, {0, 0, 0, 0, 0, 1}},
    {50, 0, {0, 0, 0, 1, 1, 64}},
    // playback start measure, stop measure (the end), chord lifts
    {51, 0, {1, 0, 0x7FFF, 12, 12, 12}},
    // alternate accidentals, clef space 3
    {52, 0, {78, 65, 97, 129, 140, 0}},
    // front and back space, page percent, playback word, clef and key space 4
    {53, 0, {36, 0, 100, 96, 0, 0}},
    {55, 0, {2, 0x001A, 0, -24, -48, 0}},
    // chord words, chord float B 100.0
    {55, 1, {1, 1, 0, 15, 16960, 0}},
    // third and last space, chord float A 100.0
    {55, 2, {1, 1, 24, -12, 15, 16960}},
    {56, 0, {213, 243, 124, 124, 218, 43}},
    {57, 0, {212, 199, 0, 0, -12, 0}},
    // courtesy key, time and clef in bits 0 to 2
    {58, 0, {0, 0, 0, 7, 1, 2}},
    // chord style, chord flag, 2.0, 0.0
    {59, 0, {0, 1, 0, 20000, 0, 0}},
    {60, 0, {110, 98, 35, 186, 220, 24}},
    // playback start and stop offsets, two playback switches
    {61, 0, {0, 0, 0, 0, 1, 1}},
    // the smart-shape flag stored 2 when on, the last word stored + 1
    {64, 0, {0, 6, 0, 6, 2, 9}},
    {65, 0, {0, 1536, 0, 1536, 8500, 1}},
    {67, 0, {0, 0, 8, 1, 18, 4500}},
    {67, 1, {3, 1, 1, 1500, 0, 0}},
    // word 4 stored inverted: 0 while the flag is on
    {71, 0, {1, 0, 38, 1, 0, 0}},
    // shape words (hi, lo), barline and staff line widths
    {72, 0, {0, 18, 0, 18, 224, 224}},
    {72, 1, {0, 0, 0, 1, 0, 0}},
    {73, 0, {224, 6, 6, 8, 8, 0}},
    {74, 0, {0, 0, 0, 0, 0, 0}},
    {75, 0, {0, 0, 0, 0, 0, 0}},
    // -1.5, 0.5, beam word 768 (1/64 VVPU)
    {76, 0, {-1, -15000, 0, 5000, 0, 768}},
    // grace note width, 12.0, stem line width
    {78, 0, {0, 224, 1, -11072, 0, 224}},
    // stem word 256, 12.0, 12.0
    {79, 0, {0, 256, 1, -11072, 1, -11072}},
    {81, 0, {0, 0, 768, 768, 768, 224}},
    {82, 0, {8, -2, 0, 18, 0, 18}},
    // tuplet line width, repeat ending flag, trill, wiggle, 15ma, 15mb
    {83, 0, {224, 1, 217, 126, 219, 96}},
    {84, 0, {768, 224, 768, 0, 12, 12}},
    {85, 0, {0, 0, 0, 64, 48, 48}},
    {86, 0, {72, 224, 0, 0, 36, 24}},
    {87, 0, {0, 0, 0, 0, 0, 0}},
    {88, 0, {1536, -1536, 1920, -2176, 1216, -1280}},
    {89, 0, {0, 0, 0, 0, 0, 0}},
    // flag words, repeat ending word, system percents, chord playback on
    {90, 0, {20, 6, 0, 100, 100, 2}},
    // text style tracking, baseline shift and superscript
    {95, 0, {0, 0, 0, 0, 0, 0}},
    // text block: line spacing, percent, word wrap, -, alignment, justify
    {96, 0, {100, 1, 1, 0, 0, 1}},
    {97, 0, {0, 0, 1, 0, 1, 0}},
    {106, 0, {0, 0, 0, 0, 0, 0}},
    // 0.0, staff height, flag, parts staff height, flag
    {107, 0, {0, 0, 1536, 0, 1536, 1}},
    // 1.0, 1.0
    {111, 0, {0, 10000, 0, 10000, 0, 0}},
    {111, 1, {1, 1, 1, 1, 0, 0}},
    // default staff distance, staff options
    {111, 2, {-320, 50, 1, 0, 0, 0}},
};

}  // namespace

bool GetDefaultOptionRecord(uint16_t tag, int16_t* words)
{
    return GetDefaultOptionIncidence(tag, 0, words);
}

namespace {

// Where each tag and incidence is in the table (-1 where it has none), made
// with the table: every store of a record the document lacks asks for its
// defaults, and a search through the whole table costs a comparison per
// entry. Every entry lies inside the index, so a key outside it has none;
// where a key stood twice the first entry would be the one indexed, as the
// search found it.
constexpr uint16_t kIndexedTags = 112;
constexpr int16_t kIndexedIncidences = 3;
constexpr auto kDefaultIndex = [] {
    std::array<std::array<int8_t, kIndexedIncidences>, kIndexedTags> index{};
    for (auto& incidences : index)
        incidences.fill(-1);
    for (size_t i = 0; i < std::size(kDefaults); ++i) {
        int8_t& at = index[kDefaults[i].tag][size_t(kDefaults[i].incidence)];
        if (at < 0)
            at = int8_t(i);
    }
    return index;
}();
static_assert(std::size(kDefaults) <= 127);
constexpr bool EveryDefaultIsIndexed()
{
    for (const DefaultOptionRecord& record : kDefaults)
        if (record.tag >= kIndexedTags || record.incidence < 0 || record.incidence >= kIndexedIncidences)
            return false;
    return true;
}
static_assert(EveryDefaultIsIndexed());

}  // namespace

bool GetDefaultOptionIncidence(uint16_t tag, int16_t incidence, int16_t* words)
{
    if (!words)
        return false;
    if (tag < kIndexedTags && incidence >= 0 && incidence < kIndexedIncidences) {
        const int8_t at = kDefaultIndex[tag][size_t(incidence)];
        if (at >= 0) {
            std::memcpy(words, kDefaults[at].words, sizeof kDefaults[at].words);
            return true;
        }
    }
    std::memset(words, 0, sizeof(int16_t) * 6);
    return false;
}

void ForEachDefaultOptionRecord(void (*visit)(uint16_t tag, int16_t incidence, const int16_t* words, void* context),
                                void* context)
{
    for (const DefaultOptionRecord& record : kDefaults)
        visit(record.tag, record.incidence, record.words, context);
}

bool PrepareOptionWordsForUpdate(uint16_t tag, int16_t incidence, int16_t* words)
{
    if (!words)
        return false;
    if (LoadOtherRecord(tag, kOptionRecordCmper, incidence, words, nullptr))
        return true;
    for (int16_t before = 0; before < incidence; ++before) {
        if (OtherRecordExists(tag, kOptionRecordCmper, before))
            continue;
        int16_t defaults[6];
        GetDefaultOptionIncidence(tag, before, defaults);
        SaveOtherRecord(tag, kOptionRecordCmper, before, defaults);
    }
    GetDefaultOptionIncidence(tag, incidence, words);
    return false;
}

bool UnchangedOptionWordsNeedNoStore(uint16_t tag)
{
    // The shared and unshared managers end a store of bytes they hold
    // already before it reaches the list; the partially shared one merges.
    return GetOtherTagMgrKind(tag) != kOtherMgrKindPartiallyShared;
}

OptionWordsUpdate::OptionWordsUpdate(uint16_t tag, int16_t incidence)
    : m_tag(tag), m_incidence(incidence)
{
    // Read in the body: the word arrays are set up only once the members
    // before the body are.
    m_existed = PrepareOptionWordsForUpdate(tag, incidence, m_words);
    std::memcpy(m_read, m_words, sizeof m_read);
}

bool OptionWordsUpdate::Store()
{
    // Nothing runs between the read and this store that could change the
    // record, so an incidence read and unchanged still holds these bytes.
    if (m_existed && std::memcmp(m_words, m_read, sizeof m_words) == 0 && UnchangedOptionWordsNeedNoStore(m_tag))
        return true;
    return SaveOtherRecord(m_tag, kOptionRecordCmper, m_incidence, m_words);
}
