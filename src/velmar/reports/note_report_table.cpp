// The note report table of an entry report: its notes by index and the
// entry's articulation and lyric reports, found again by their keys.
#include <algorithm>

#include "velmar/reports/entry_report.h"

namespace {

// Stands in for a note at an index outside the table. It is emptied on every call, so writes
// through an earlier answer do not show up in the next one. All such answers refer to one object,
// so a caller must not hold two and expect them to differ.
NOTEREPORT& SharedEmptyNoteReport()
{
    static NOTEREPORT empty;
    empty = NOTEREPORT();
    return empty;
}

// Returns the first match in list order. The pointer goes straight into the vector, so adding to
// or erasing from that list can invalidate it.
template <class Report>
Report* FindSameItem(std::vector<Report>& list, const Report& key)
{
    for (Report& stored : list) {
        if (stored.IsSameItem(key))
            return &stored;
    }
    return nullptr;
}

// The lists must match in length and order. The qualified call picks the base class comparison,
// even if the report type has its own.
template <class Report>
bool SameDrawings(const std::vector<Report>& a, const std::vector<Report>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].Report_Object::operator==(b[i]))
            return false;
    }
    return true;
}

}  // namespace

NOTEREPORT& NOTERPTTABLE::ItemAt(int32_t index)
{
    if (index < 0 || index >= int32_t(size()))
        return SharedEmptyNoteReport();
    return (*this)[size_t(index)];
}

const NOTEREPORT& NOTERPTTABLE::ItemAt(int32_t index) const
{
    if (index < 0 || index >= int32_t(size()))
        return SharedEmptyNoteReport();
    return (*this)[size_t(index)];
}

void NOTERPTTABLE::SetNoteAt(int32_t index, const NOTEREPORT& note)
{
    if (index < 0)
        return;
    // Pads with empty notes up to the index: with 2 notes and index 5, places 2 to 4 are filled
    // and the note lands at 5.
    if (size_t(index) > size())
        resize(size_t(index));
    push_back(note);
}

// On a miss the answer is -1 and `out` is left untouched.
int32_t NOTERPTTABLE::FindNote(const NOTEREPORT& key, NOTEREPORT* out) const
{
    for (size_t i = 0; i < size(); ++i) {
        if ((*this)[i].IsSameItem(key)) {
            if (out)
                *out = (*this)[i];
            return int32_t(i);
        }
    }
    return -1;
}

// The runtime type of the key picks the list to search; a report of any other type gives null. The
// answer points at the stored report, so changes through it change the table.
Report_Object* NOTERPTTABLE::FindAttached(const Report_Object& report)
{
    if (const auto* articulation = dynamic_cast<const Articulation_Object*>(&report))
        return FindSameItem(articulations, *articulation);
    if (const auto* lyric = dynamic_cast<const Lyric_Object*>(&report))
        return FindSameItem(lyrics, *lyric);
    if (const auto* note = dynamic_cast<const NOTEREPORT*>(&report)) {
        const int32_t index = FindNote(*note);
        return index >= 0 ? &(*this)[size_t(index)] : nullptr;
    }
    return nullptr;
}

const Report_Object* NOTERPTTABLE::FindAttached(const Report_Object& report) const
{
    // Casting const away is harmless here because the search only reads.
    return const_cast<NOTERPTTABLE*>(this)->FindAttached(report);
}

// Takes articulations and lyrics only; a note or any other report gives false and changes nothing.
bool NOTERPTTABLE::AddOrUpdateAttached(const Report_Object& report)
{
    if (const auto* articulation = dynamic_cast<const Articulation_Object*>(&report)) {
        Articulation_Object* stored = FindSameItem(articulations, *articulation);
        if (!stored) {
            articulations.push_back(*articulation);
            return true;
        }
        // The articulation keeps the display object it was drawn with.
        const uint32_t kept = stored->displayObjectId;
        *stored = *articulation;
        // With id 7 stored and 9 coming in, 7 stays; a stored 0 lets the 9 through.
        if (kept != 0)
            stored->displayObjectId = kept;
        return true;
    }
    if (const auto* lyric = dynamic_cast<const Lyric_Object*>(&report)) {
        if (Lyric_Object* stored = FindSameItem(lyrics, *lyric))
            *stored = *lyric;
        else
            lyrics.push_back(*lyric);
        return true;
    }
    return false;
}

bool NOTERPTTABLE::AppendAttachedFrom(const NOTERPTTABLE& other)
{
    // Read before the insert, since afterwards the list no longer tells whether it began empty.
    const bool articulationsFirst = articulations.empty();
    articulations.insert(articulations.end(), other.articulations.begin(), other.articulations.end());
    if (!articulationsFirst && !other.articulations.empty())
        return false;
    const bool lyricsFirst = lyrics.empty();
    lyrics.insert(lyrics.end(), other.lyrics.begin(), other.lyrics.end());
    return lyricsFirst || other.lyrics.empty();
}

bool NOTERPTTABLE::RemoveAttached(const Report_Object& report)
{
    if (const auto* key = dynamic_cast<const Articulation_Object*>(&report)) {
        const auto found = std::find_if(articulations.begin(), articulations.end(),
                                        [key](const Articulation_Object& a) { return a.IsSameItem(*key); });
        if (found == articulations.end())
            return false;
        const int16_t removed = found->articulationIndex;
        // Closes the gap in the numbering: with indices 0, 1 and 2, removing 1 turns 2 into 1.
        // Only values change here, so the iterator is still good for the erase.
        for (Articulation_Object& a : articulations) {
            if (a.articulationIndex > removed)
                --a.articulationIndex;
        }
        articulations.erase(found);
        return true;
    }
    if (const auto* key = dynamic_cast<const Lyric_Object*>(&report)) {
        const auto found =
            std::find_if(lyrics.begin(), lyrics.end(), [key](const Lyric_Object& l) { return l.IsSameItem(*key); });
        if (found == lyrics.end())
            return false;
        const int16_t first = found->firstOrdinal;
        const int16_t second = found->secondOrdinal;
        // Each ordinal closes its own gap separately. As the first ordinal is part of a lyric's
        // key, a key copied earlier for a later syllable may no longer find it after this.
        for (Lyric_Object& l : lyrics) {
            if (l.firstOrdinal > first)
                --l.firstOrdinal;
            if (l.secondOrdinal > second)
                --l.secondOrdinal;
        }
        lyrics.erase(found);
        return true;
    }
    return false;
}

bool NOTERPTTABLE::operator==(const NOTERPTTABLE& other) const
{
    // Bound as plain vectors so that the comparison below uses the vector's operator instead of
    // calling this one again.
    const std::vector<NOTEREPORT>& notes = *this;
    const std::vector<NOTEREPORT>& otherNotes = other;
    return notes == otherNotes && SameDrawings(articulations, other.articulations) &&
           SameDrawings(lyrics, other.lyrics);
}
