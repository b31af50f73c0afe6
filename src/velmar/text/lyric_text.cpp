#include "velmar/text/lyric_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "velmar/db/caret_text_block.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/records/typed_record.h"
#include "velmar/util/fontspec.h"

namespace {

constexpr int16_t kLyricIncidencesPerAssign = 2;

bool LyricIsSyllableChar(char c)
{
    return c != '-' && !std::isspace(static_cast<unsigned char>(c));
}

}  // namespace

uint16_t LyricTextTag(uint16_t kind)
{
    switch (kind) {
    case kLyricAssignVerseTag:
        return kTextTagVerse;
    case kLyricAssignChorusTag:
        return kTextTagChorus;
    case kLyricAssignSectionTag:
        return kTextTagSection;
    default:
        return 0;
    }
}

int32_t LyricFontKind(uint16_t kind)
{
    switch (kind) {
    case kLyricAssignChorusTag:
        return 10;
    case kLyricAssignSectionTag:
        return 11;
    default:
        return 9;
    }
}

bool LockRawText(LockedLyricText* out, uint16_t kind, uint16_t textNumber, int16_t syllable)
{
    const uint16_t tag = LyricTextTag(kind);
    if (!out || tag == 0 || syllable < 1)
        return false;
    const char* stored = GetTextData(tag, textNumber);
    if (!stored)
        return false;
    const int32_t size = int32_t(std::char_traits<char>::length(stored)) + 1;
    std::vector<char> buffer(size_t(size), '\0');
    const int32_t length = StripCaretText(stored, buffer.data(), size);
    out->plain.assign(buffer.data(), size_t(length > 0 ? length : 0));
    int32_t n = 0;
    const int32_t end = int32_t(out->plain.size());
    for (int32_t i = 0; i < end;) {
        if (!LyricIsSyllableChar(out->plain[size_t(i)])) {
            ++i;
            continue;
        }
        int32_t j = i;
        while (j < end && LyricIsSyllableChar(out->plain[size_t(j)]))
            ++j;
        if (++n == syllable) {
            out->syllableStart = i;
            out->syllableEnd = j;
            FONTSPEC font{0, 0, 0};
            font.SetFromDefault(LyricFontKind(kind));
            out->style = TEXTSTYLE(font, kDefaultTextColor);
            return true;
        }
        i = j;
    }
    return false;
}

bool IsHyphenNext(const char* text)
{
    if (!text)
        return false;
    while (*text == ' ')
        ++text;
    return *text == '-';
}

std::string NextSyllableOf(const char* text)
{
    std::string syllable;
    if (!text)
        return syllable;
    while (*text && !LyricIsSyllableChar(*text))
        ++text;
    while (*text && LyricIsSyllableChar(*text))
        syllable += *text++;
    return syllable;
}

int32_t FormatShort(int16_t value, char* out)
{
    return std::snprintf(out, 8, "%d", int(value));
}

bool LyricAssign::Load(uint16_t kind, int32_t entry, int16_t index, int16_t* count)
{
    *this = LyricAssign{};
    if (count)
        *count = 0;
    if (entry == 0 || index < 0 || index > 0x3FFF || LyricTextTag(kind) == 0)
        return false;
    int16_t total = 0;
    const int16_t loaded = LoadEntryDetailRecords(kind, entry, int16_t(index * kLyricIncidencesPerAssign),
                                                  kLyricIncidencesPerAssign, this, &total);
    if (count)
        *count = int16_t((loaded > 0 ? total : CountEntryDetailIncidents(kind, entry)) / kLyricIncidencesPerAssign);
    return loaded == kLyricIncidencesPerAssign;
}

bool NextLyricAssign(uint16_t kind, int32_t& entry, int16_t& index)
{
    const int32_t after = int32_t(index) * kLyricIncidencesPerAssign + 1;
    DetailRecKey key(kind, EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(),
                     after > 0x7FFF ? int16_t(0x7FFF) : int16_t(after));
    if (index >= -1 && LyricTextTag(kind) != 0 && key.NextEntryDetail(kind) && key.tag == kind) {
        entry = EntryFromCmpers(key.cmp1, key.cmp2);
        index = int16_t(key.incident / kLyricIncidencesPerAssign);
        return true;
    }
    entry = 0;
    index = 0;
    return false;
}
