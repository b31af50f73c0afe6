/*
 * Reads and writes one word by way of its whole six-word incidence. A word number outside 0 to 5
 * reads as 0 and is not stored.
 */
#include "stv/options/option_record_words.h"

#include "velmar/db/record_access_other.h"
#include "velmar/options/document_options.h"
#include "velmar/options/option_record_defaults.h"

namespace {

constexpr int kWordsPerIncidence = 6;

bool IsWordOfRecord(const OptionWordAt& at) { return at.word >= 0 && at.word < kWordsPerIncidence; }

}  // namespace

int16_t LoadOptionWord(OptionWordAt at)
{
    if (!IsWordOfRecord(at))
        return 0;
    int16_t words[kWordsPerIncidence] = {};
    // A missing record is answered from the defaults, without creating it.
    if (!LoadOtherRecord(at.tag, kOptionRecordCmper, at.incidence, words, nullptr))
        GetDefaultOptionIncidence(at.tag, at.incidence, words);
    return words[at.word];
}

void StoreOptionWord(OptionWordAt at, int16_t value)
{
    if (!IsWordOfRecord(at))
        return;
    int16_t words[kWordsPerIncidence] = {};
    const bool exists = PrepareOptionWordsForUpdate(at.tag, at.incidence, words);
    // A missing record is saved even if the value equals its default.
    if (exists && words[at.word] == value)
        return;
    words[at.word] = value;
    SaveOtherRecord(at.tag, kOptionRecordCmper, at.incidence, words);
}
