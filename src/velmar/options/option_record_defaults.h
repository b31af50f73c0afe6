// The program's defaults of the document's word option records (other
// records 15 to 111, cmper -2, six 16-bit words each), as a new document gets
// them: for the code that needs a record's value when the document lacks it,
// and for the save of the document options, which makes each missing record
// with these words.
#pragma once

#include <cstdint>

// The six words of incidence 0 of option record `tag` in a new document;
// false, with the words zeroed, for a record this table does not hold. Null
// is false.
bool GetDefaultOptionRecord(uint16_t tag, int16_t* words);
// The same for any incidence.
bool GetDefaultOptionIncidence(uint16_t tag, int16_t incidence, int16_t* words);
// Every record of the table in tag and incidence order.
void ForEachDefaultOptionRecord(void (*visit)(uint16_t tag, int16_t incidence, const int16_t* words, void* context),
                                void* context);

// The stored words of an option incidence (cmper -2) for a save that rewrites
// some of them: a record the document lacks gives a new document's words (or
// zeros for one the table does not hold), so the words of the other groups
// are not written as zeros. Missing incidences before it (which the record
// store would make as zeros) are made with their defaults first. True when
// the record was there.
bool PrepareOptionWordsForUpdate(uint16_t tag, int16_t incidence, int16_t* words);

// An update of some words of an option incidence (cmper -2). The words start
// as PrepareOptionWordsForUpdate gives them; the caller changes some, and
// Store() writes them back. When the incidence was there and its words come
// back as they were read, Store() writes nothing: the record store would find
// the same bytes and keep the record, the document's state and the undo
// history as they were, so the second search of the store is spared. The
// option rounds rewrite dozens of such records, nearly all unchanged. A tag
// whose parts override score records bit by bit stores through its own
// merge, which is always run. Between the read and Store() the caller
// stores nothing to the record.
class OptionWordsUpdate {
public:
    OptionWordsUpdate(uint16_t tag, int16_t incidence);
    OptionWordsUpdate(const OptionWordsUpdate&) = delete;
    OptionWordsUpdate& operator=(const OptionWordsUpdate&) = delete;

    int16_t* Words() { return m_words; }
    // True when the incidence was there before the update.
    bool Existed() const { return m_existed; }
    // What SaveOtherRecord answers; true as well when nothing needed writing.
    bool Store();

private:
    uint16_t m_tag;
    int16_t m_incidence;
    bool m_existed = false;
    int16_t m_words[6] = {};
    int16_t m_read[6] = {};
};

// True when words read from a record of `tag` and left unchanged may be left
// unstored: a store of the same bytes changes nothing for the tag's manager.
bool UnchangedOptionWordsNeedNoStore(uint16_t tag);
