#include "velmar/entry/entry_reduction.h"

#include <algorithm>
#include <vector>

#include "velmar/entry/entry_gap.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/entry/pieces_ahead.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/beaming_options.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_split.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/entry/note_alter.h"
#include "velmar/records/duration_dots.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/tablature_alter.h"

namespace {

// What a reduction's gap of spare entry slots may bring the list to.
constexpr int64_t kGapBytesLimit = int64_t(64) << 20;
constexpr uint16_t kDetail1008Tag = 1008;
constexpr uint16_t kSecondaryBeamBreakTag = 1061;

// The number an entry's details are found under.
int32_t DetailNumber(const TENTRY& entry)
{
    return entry.entryNumber != 0 ? entry.entryNumber : entry.splitSource;
}

// Equal multisets of per-note values.
bool SameMultiset(std::vector<std::vector<int32_t>> a, std::vector<std::vector<int32_t>> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

template <typename Value>
std::vector<std::vector<int32_t>> CarriedValues(const TENTRY& entry, Value value)
{
    std::vector<std::vector<int32_t>> out;
    if (!entry.carriedDetails)
        return out;
    for (int16_t n = 0; n < entry.noteCount && n < entry.GetCarriedDetailCapacity(); ++n)
        value(entry.carriedDetails[n], entry.notes[n], out);
    return out;
}

PitchContext ContextFor(const TENTRY& entry, const ReduceRequest& request)
{
    if (request.key)
        return PitchContext(request.key, entry);
    PitchContext context(nullptr, entry);
    context.staff = request.staff;
    context.measure = request.measure;
    return context;
}

// How many pieces in a row are split off the end of a run one from the
// other without a recount, the first `piece` of `total` from `last`: while
// each further piece is notatable and the span it leaves still fits the
// notated duration of the entry it goes into (that of every piece added),
// the piece after it is split from it alone. 1 when the first is recounted.
template <typename Piece>
int32_t PiecesSplitOffInPlace(const TENTRY& last, int32_t piece, int32_t total, bool inPlace, Piece pieceOf)
{
    constexpr uint32_t kAddedFlags = kEntryValid | kEntryMarked | kEntryIsNote | kEntryRestAtLayerPosition;
    if (!inPlace || (kAddedFlags & kEntryGraceNote))
        return 1;
    int32_t room = 1;
    int32_t start = last.elapsed + piece;
    int32_t left = total - piece;
    for (;;) {
        const int32_t further = pieceOf(start, start + left);
        if (further <= 0 || further >= left || int16_t(left) != left)
            return room;
        ++room;
        start += further;
        left -= further;
    }
}

bool HasDetail(uint16_t tag, const TENTRY& entry)
{
    const int32_t number = DetailNumber(entry);
    return number != 0 && EntryDetailRecordExists(tag, number, 0);
}

}  // namespace

namespace {

// The percussion note types an entry's stored codes name, by incidence until
// none loads; empty when it has none stored.
std::vector<std::vector<int32_t>> StoredPercussionTypes(int32_t entry)
{
    std::vector<std::vector<int32_t>> out;
    PercNoteCode code;
    for (int16_t incident = 0; entry != 0 && code.LoadByIncident(entry, incident); ++incident)
        out.push_back({code.noteType});
    return out;
}

std::vector<std::vector<int32_t>> StoredTabStrings(int32_t entry)
{
    std::vector<std::vector<int32_t>> out;
    TABALTER alter;
    for (int16_t incident = 0; entry > 0 && alter.LoadIncident(entry, incident); ++incident)
        out.push_back({alter.string});
    return out;
}

// What two note alterations are compared by: the pitch word of their note,
// the alteration words 1 to 4 and the three font words 5 to 7.
std::vector<int32_t> AlterationItem(int32_t pitchWord, const DetailRecord20& alteration)
{
    std::vector<int32_t> item{pitchWord};
    for (int32_t w = 1; w <= 7; ++w)
        item.push_back(alteration.words[w]);
    return item;
}

// The pitch word of the entry's note with the id; 0 when no note has it.
int32_t NamedNotePitchWord(const TENTRY& entry, uint16_t noteId)
{
    for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
        if (uint16_t(GetNoteId(entry.notes[n])) == noteId)
            return entry.notes[n].pitchWord;
    }
    return 0;
}

// The two entries' values form equal multisets: each entry's stored
// records when it has any, else what its notes carry.
template <typename Stored, typename Take>
bool SameNoteValues(const TENTRY& a, const TENTRY& b, Stored stored, Take take)
{
    const auto values = [&](const TENTRY& entry) {
        std::vector<std::vector<int32_t>> found = stored(DetailNumber(entry));
        return found.empty() ? CarriedValues(entry, take) : found;
    };
    return SameMultiset(values(a), values(b));
}

}  // namespace

bool SameNoteAlterations(const TENTRY& a, const TENTRY& b)
{
    // Each stored alteration record is paired with the pitch word of the note
    // it names in the entry itself, so equal records on different notes
    // differ. An entry without stored records shows what its notes carry.
    const auto stored = [](const TENTRY& entry) {
        std::vector<std::vector<int32_t>> out;
        const int32_t number = DetailNumber(entry);
        NOTEALTER record;
        for (int16_t index = 0; number != 0 && record.LoadIndex(number, index); ++index) {
            DetailRecord20 words;
            record.CopyTo(&words);
            out.push_back(AlterationItem(NamedNotePitchWord(entry, record.noteID), words));
        }
        return out;
    };
    const auto carried = [](const CarriedNoteDetail& detail, const ENOTE& note,
                            std::vector<std::vector<int32_t>>& out) {
        const CarriedNoteDetail plain;
        if (std::equal(std::begin(detail.alteration.words), std::end(detail.alteration.words),
                       std::begin(plain.alteration.words)))
            return;
        out.push_back(AlterationItem(note.pitchWord, detail.alteration));
    };
    const auto values = [&](const TENTRY& entry) {
        std::vector<std::vector<int32_t>> found = stored(entry);
        return found.empty() ? CarriedValues(entry, carried) : found;
    };
    return SameMultiset(values(a), values(b));
}

bool SamePercussionNoteTypes(const TENTRY& a, const TENTRY& b)
{
    return SameNoteValues(a, b, StoredPercussionTypes,
                          [](const CarriedNoteDetail& detail, const ENOTE&, std::vector<std::vector<int32_t>>& out) {
                              if (detail.hasPercussionCode)
                                  out.push_back({detail.percussionCode});
                          });
}

bool SameTabAlterations(const TENTRY& a, const TENTRY& b)
{
    return SameNoteValues(a, b, StoredTabStrings,
                          [](const CarriedNoteDetail& detail, const ENOTE&, std::vector<std::vector<int32_t>>& out) {
                              if (uint16_t(detail.tabValue) != 0x8000)
                                  out.push_back({detail.tabValue});
                          });
}

bool LTGRAF::HasNoteEntry() const
{
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        if (entries.GetItems()[i].flags & kEntryIsNote)
            return true;
    }
    return false;
}

int32_t LTGRAF::NextVoiceEntry(int32_t index) const
{
    if (index < 0 || index + 1 >= GetEntryCount())
        return -1;
    return VoiceWalkGoesOnTo(entries.GetItems()[index + 1]) ? index + 1 : -1;
}

void LTGRAF::ReduceEntries(bool deleteStored, uint16_t frameId, const TIMESIG& timeSig, bool notesToo, bool merge,
                           bool dropTupletRecords, const KeySpec* key, int16_t staff, int16_t measure, int32_t from,
                           int32_t to, bool anyRest, bool mergeVoice2Flag)
{
    const ReduceRequest request{.deleteStored = deleteStored,
                                .frameId = frameId,
                                .timeSig = timeSig,
                                .notesToo = notesToo,
                                .merge = merge,
                                .dropTupletRecords = dropTupletRecords,
                                .key = key,
                                .staff = staff,
                                .measure = measure,
                                .from = from,
                                .to = to,
                                .anyRest = anyRest,
                                .mergeVoice2Flag = mergeVoice2Flag};

    // The splitting follows the plain metric rule while reducing.
    QuantizeSettings& settings = GetQuantizeSettings();
    const int32_t savedMode = settings.fqMode;
    settings.fqMode = 0;

    if (!temporaries)
        temporaries = std::make_shared<TemporaryEntries>();
    const bool secondVoice = std::any_of(entries.GetItems(), entries.GetItems() + GetEntryCount(),
                                         [](const TENTRY& entry) { return (entry.flags & kEntryInVoice2) != 0; });
    if (secondVoice) {
        LTGRAF voice2;
        voice2.temporaries = temporaries;
        ExtractVoice2(voice2, 0);
        ReduceEntriesPass(request);
        voice2.FillVoiceGaps();
        voice2.ReduceEntriesPass(request);
        voice2.DeleteFillerRests();
        MergeVoice2(voice2, 0, mergeVoice2Flag);
    } else {
        // An empty second voice reduces, pads and merges to nothing: the
        // frame is reduced as one voice, without a frame made for the other.
        ClearVoice2Launches(0);
        ReduceEntriesPass(request);
    }
    CalcElapsedForFrame(frameId);
    if (merge)
        DropTrailingTieRests(deleteStored, !anyRest);

    settings.fqMode = savedMode;
}

void LTGRAF::ReduceEntriesPass(const ReduceRequest& request)
{
    const int32_t measureDuration = request.timeSig.GetMeasureDuration();
    const bool dottedMeter = CountDurationDots(request.timeSig.beatDuration) != 0;
    const QuantizeSettings& settings = GetQuantizeSettings();
    // Without tuplets or a second voice, the positions a recount gives are
    // the running sum of the notated durations (grace notes take none), so a
    // split of an entry that ends where its notated duration says moves no
    // other entry: the two pieces can be placed in place of a whole-frame
    // recount per piece, which made a long run of pieces cost pieces x entries.
    // A tuplet flag without a tuplet stored for the entry counts as none, as
    // in the recount.
    const bool plainPositions =
        std::none_of(entries.GetItems(), entries.GetItems() + GetEntryCount(), [](const TENTRY& entry) {
            return (entry.flags & kEntryInVoice2) ||
                   ((entry.flags & kEntryStartsTuplet) && TupletExists(entry.entryNumber, 0));
        });
    // What a pass is judged by: whether each entry is a note, its notated
    // duration and its note count; another pass follows while any changed.
    struct Judged {
        bool isNote;
        int16_t notatedDuration;
        int16_t noteCount;
    };
    std::vector<Judged> before;
    PiecesAhead ahead;
    for (int32_t guard = 0; guard < 64; ++guard) {
        before.clear();
        for (int32_t i = 0; i < GetEntryCount(); ++i) {
            const TENTRY& entry = entries.GetItems()[i];
            before.push_back({(entry.flags & kEntryIsNote) != 0, entry.notatedDuration, entry.noteCount});
        }
        // True while every position and actual duration is what a recount
        // of the frame would give.
        bool counted = false;
        // While the walk splits runs in place it keeps a gap in the list
        // where it stands, so that each split takes the new pieces' slots
        // from the gap instead of moving every entry after it.
        EntryGap gap(entries);
        const auto recount = [&] {
            gap.Close();
            CalcElapsedForFrame(request.frameId);
            counted = true;
        };
        for (int32_t i = 0; i < gap.EntryCount() && (gap.At(i)->flags & kEntryValid);) {
            TENTRY* cur = gap.At(i);
            if (cur->elapsed > request.to)
                break;
            if (cur->flags & kEntryStartsTuplet) {
                bool allRests = true;
                bool changed = false;
                int32_t reference = 0;
                gap.Close();
                i = CollapseTuplet(request.frameId, request.deleteStored, request.dropTupletRecords, i, 0,
                                   &reference, &allRests, &changed) +
                    1;
                continue;
            }
            if (cur->elapsed < request.from) {
                ++i;
                continue;
            }
            const bool isNote = (cur->flags & kEntryIsNote) != 0;
            if (!request.notesToo &&
                (isNote || (!request.anyRest && !(cur->flags2 & kEntryFlags2FillerMarked)))) {
                ++i;
                continue;
            }
            int32_t total = cur->notatedDuration;
            int32_t last = i;
            int32_t pieces = 1;
            if (request.merge) {
                int32_t previous = i;
                for (int32_t k = gap.NextVoiceEntry(i); k >= 0; k = gap.NextVoiceEntry(k)) {
                    TENTRY& n = *gap.At(k);
                    const TENTRY& prev = *gap.At(previous);
                    if (n.elapsed > request.to || (n.flags & kEntryGraceNote))
                        break;
                    if ((n.flags & kEntryAttachmentKinds) || (n.flags2 & kEntryFlags2HasEntryMarks))
                        break;
                    if ((n.flags & kEntryHasNoteDetails) &&
                        (!SameNoteAlterations(prev, n) || HasDetail(kAccidentalAlterationTag, n) ||
                         HasDetail(kDetail1008Tag, n) || !SamePercussionNoteTypes(prev, n) ||
                         !SameTabAlterations(prev, n)))
                        break;
                    if (isNote) {
                        if (!(n.flags & kEntryIsNote) || n.noteCount != prev.noteCount)
                            break;
                        bool same = true;
                        const PitchContext prevContext = ContextFor(prev, request);
                        const PitchContext nContext = ContextFor(n, request);
                        for (int16_t note = 0; note < n.noteCount && note < kMaxEntryNotes && same; ++note) {
                            same = GetNotePitchWord(prev.notes[note], prevContext) ==
                                       GetNotePitchWord(n.notes[note], nContext) &&
                                   (prev.notes[note].noteWord & kNoteTieStart);
                        }
                        if (!same)
                            break;
                    } else if ((n.flags & kEntryIsNote) ||
                               !(request.anyRest || (n.flags2 & kEntryFlags2FillerMarked))) {
                        break;
                    }
                    total += n.notatedDuration;
                    last = k;
                    if ((prev.flags & kEntryIsNote) && !(prev.notes[0].noteWord & kNoteTieEnd)) {
                        for (ENOTE& note : n.notes)
                            note.noteWord &= ~kNoteTieEnd;
                    }
                    previous = k;
                    ++pieces;
                }
            }
            const bool dots = isNote ? true
                                     : (dottedMeter ? settings.dottedRestsInCompound : settings.dottedRestsAreLegal);
            const auto pieceOf = [&](int32_t start, int32_t end) {
                return NotatablePieceOfSpan(start, end, measureDuration, request.timeSig, dots, isNote ? 0 : 1);
            };
            ahead.Clear();
            while (pieces > 0) {
                cur = gap.At(i);
                int32_t next = gap.NextVoiceEntry(i);
                if (next < 0 || next > last || ((gap.At(next)->flags & kEntryIsNote) != 0) != isNote)
                    next = -1;
                int32_t piece = ahead.Take(cur->elapsed, cur->elapsed + total, dots, pieceOf);
                if (piece > 0 && piece < total) {
                    bool wholeSpan = cur->notatedDuration == total && !(cur->flags & kEntryGraceNote);
                    cur->notatedDuration = int16_t(piece);
                    cur->actualDuration = piece;
                    if (next >= 0) {
                        TENTRY& following = *gap.At(next);
                        following.elapsed = cur->elapsed + piece;
                        following.notatedDuration = int16_t(total - piece);
                        // With plain positions the next piece of the run
                        // starts where this one ends and lasts what it is
                        // notated, as a recount would say; the entries after
                        // the run keep their places while the run's span
                        // stays whole, so its end needs no recount either.
                        if (counted && plainPositions && !(cur->flags & kEntryGraceNote) &&
                            !(following.flags & kEntryGraceNote)) {
                            cur->flags2 = uint16_t(cur->flags2 & ~kEntryFlags2TupletScaled);
                            following.flags2 = uint16_t(following.flags2 & ~kEntryFlags2TupletScaled);
                            following.actualDuration = following.notatedDuration;
                        } else {
                            counted = false;
                        }
                        --pieces;
                    } else {
                        // A piece split off the end of the run that needs no
                        // recount leaves the next one to split off the new
                        // piece alone, and so on while none needs a recount:
                        // their entries are made room for at once, so that a
                        // span of many pieces moves the entries after it once
                        // instead of once per piece.
                        const bool inPlace = counted && plainPositions && wholeSpan && i == last;
                        ahead.Clear();
                        const int32_t room =
                            PiecesSplitOffInPlace(*cur, piece, total, inPlace, [&](int32_t start, int32_t end) {
                                const int32_t found = pieceOf(start, end);
                                ahead.Keep(start, end, dots, found);
                                return found;
                            });
                        // Pieces that need no recount take slots of the gap
                        // (the spare slots stay below a bound the list is far
                        // from, so a list the heap can hold is held as
                        // before); others are inserted with the gap closed.
                        if (!(inPlace && gap.Insert(i + 1, room, gap.SpareFor(room), kGapBytesLimit))) {
                            gap.Close();
                            if (!InsertEntriesAt(i + 1, room))
                                break;
                        }
                        cur = gap.At(i);
                        for (int32_t made = 0;;) {
                            TENTRY* added = gap.At(i + 1);
                            // The entries stand where they stood: the slots
                            // were made at once (in the gap or by the
                            // insertion), so reading the next one moves none.
                            // The piece is read in place: every field of it
                            // the new entry takes is read before the piece's
                            // own note is tied below, and a note only reads
                            // its own slot.
                            cur = gap.At(i);
                            const TENTRY& source = *cur;
                            ++last;
                            // Each slot was made as a fresh entry above (the
                            // gap's or the insertion's), so it starts as a
                            // reset one.
                            added->flags = kEntryValid | (source.flags & kEntryMarked);
                            added->flags2 = uint16_t(source.flags2 & kEntryFlags2CopiedToPieces);
                            if (isNote) {
                                added->flags |= kEntryIsNote;
                                added->SetNoteCount(source.noteCount);
                                for (int16_t n = 0; n < source.noteCount && n < kMaxEntryNotes; ++n) {
                                    NoteSnapshot snapshot;
                                    source.GetNoteInfo(n, &snapshot);
                                    added->SetNoteInfo(n, snapshot);
                                    cur->notes[n].noteWord |= kNoteTieStart;
                                    added->notes[n].noteWord |= kNoteTieEnd;
                                }
                            } else {
                                added->flags |= kEntryRestAtLayerPosition;
                            }
                            added->elapsed = source.elapsed + piece;
                            added->notatedDuration = int16_t(total - piece);
                            added->clef = source.clef;
                            const int32_t origin = source.splitSource != 0 ? source.splitSource : source.entryNumber;
                            if (origin != 0) {
                                added->SetSplitSource(origin);
                                hasSplitSources = true;
                                // The details of the piece's notes, as far as
                                // a copy of it would hold them (one per note,
                                // twelve at most, those past its own block
                                // plain, as a fresh block holds them).
                                if (source.carriedDetails && added->EnsureCarriedDetails()) {
                                    const int32_t copied =
                                        std::min(source.GetCarriedDetailCapacity(),
                                                 std::clamp<int32_t>(source.noteCount, 1, kMaxEntryNotes));
                                    for (int16_t n = 0; n < source.noteCount && n < added->GetCarriedDetailCapacity() &&
                                                        n < copied;
                                         ++n)
                                        added->carriedDetails[n] = source.carriedDetails[n];
                                }
                            }
                            if (counted && plainPositions && wholeSpan) {
                                cur->flags2 = uint16_t(cur->flags2 & ~kEntryFlags2TupletScaled);
                                added->flags2 = uint16_t(added->flags2 & ~kEntryFlags2TupletScaled);
                                added->actualDuration = added->notatedDuration;
                            } else {
                                recount();
                            }
                            next = i + 1;
                            if (++made == room)
                                break;
                            // The next piece, split from this one as the
                            // next round of the loop would split it.
                            total -= piece;
                            i = next;
                            cur = gap.At(i);
                            piece = ahead.Take(cur->elapsed, cur->elapsed + total, dots, pieceOf);
                            wholeSpan = cur->notatedDuration == total && !(cur->flags & kEntryGraceNote);
                            cur->notatedDuration = int16_t(piece);
                            cur->actualDuration = piece;
                        }
                    }
                    total -= piece;
                    i = next;
                    continue;
                }
                --pieces;
                if (isNote && pieces > 0) {
                    const TENTRY& lastEntry = *gap.At(last);
                    for (int16_t n = 0; n < cur->noteCount && n < kMaxEntryNotes; ++n) {
                        cur->notes[n].noteWord &= ~kNoteTieStart;
                        cur->notes[n].noteWord |= lastEntry.notes[n].noteWord;
                    }
                }
                // The last piece already spanning its whole notated
                // duration, with nothing to delete, leaves every position
                // where it is.
                const bool keeps = counted && plainPositions && (pieces == 0 || next < 0) &&
                                   cur->notatedDuration == total && cur->actualDuration == total &&
                                   !(cur->flags & kEntryGraceNote);
                if (pieces > 0 && next >= 0)
                    gap.Close();
                for (; pieces > 0 && next >= 0; --pieces)
                    DeleteEntry(next, request.deleteStored, request.deleteStored, false);
                pieces = 0;
                cur = gap.At(i);
                cur->notatedDuration = int16_t(total);
                if (!keeps)
                    recount();
            }
            cur = gap.At(i);
            if (cur->notatedDuration != total || cur->actualDuration != total)
                counted = false;
            cur->notatedDuration = int16_t(total);
            cur->actualDuration = total;
            // Every piece of the run now ends at or before entry i.
            ++i;
        }
        gap.Close();
        bool changed = int32_t(before.size()) != GetEntryCount();
        for (int32_t i = 0; !changed && i < GetEntryCount(); ++i) {
            const TENTRY& a = entries.GetItems()[i];
            const Judged& b = before[size_t(i)];
            changed = ((a.flags & kEntryIsNote) != 0) != b.isNote || a.notatedDuration != b.notatedDuration ||
                      a.noteCount != b.noteCount;
        }
        if (!changed)
            break;
    }
}

int32_t LTGRAF::CollapseTuplet(uint16_t frameId, bool deleteStored, bool dropTupletRecords, int32_t d,
                               int16_t t, int32_t* referenceLength, bool* allRests, bool* changed)
{
    TENTRY* first = GetEntry(d);
    if (!first)
        return d;
    int16_t numbers[kMaxTupletDepth];
    const int32_t count = GetTupletNumbersByWidth(first->entryNumber, numbers, kMaxTupletDepth);
    if (count == 0 || t >= count)
        return d;
    TupletDef def;
    def.Load(first->entryNumber, numbers[t], nullptr);
    const int32_t full = def.ReferenceSpan();
    const int32_t reference = def.NominalActualSpan();
    if (referenceLength)
        *referenceLength = reference;
    int32_t sum = 0;
    int32_t last = d;
    for (int32_t j = d; j < GetEntryCount() && (entries.GetItems()[j].flags & kEntryValid) && sum < full;) {
        const TENTRY& entry = entries.GetItems()[j];
        const bool further = (j != d && (entry.flags & kEntryStartsTuplet)) || (j == d && t + 1 < count);
        if (further) {
            bool innerRests = true;
            bool innerChanged = false;
            int32_t innerReference = 0;
            const int32_t returned = CollapseTuplet(frameId, deleteStored, dropTupletRecords, j,
                                                    j == d ? int16_t(t + 1) : int16_t(0), &innerReference,
                                                    &innerRests, &innerChanged);
            if (!innerRests && allRests)
                *allRests = false;
            if (innerChanged && changed)
                *changed = true;
            sum += innerReference;
            last = returned;
            j = returned + 1;
            continue;
        }
        sum += entry.notatedDuration;
        if (allRests && ((entry.flags & (kEntryIsNote | kEntryGraceNote)) ||
                         (entry.flags & kEntryAllDetailKinds & ~kEntryStartsTuplet) ||
                         (entry.flags2 & kEntryFlags2HasEntryMarks)))
            *allRests = false;
        last = j;
        ++j;
    }
    if ((last == d || (allRests && *allRests)) && sum == full) {
        TENTRY& entry = entries.GetItems()[d];
        const TENTRY& end = entries.GetItems()[last];
        entry.notatedDuration = int16_t(reference);
        entry.actualDuration = end.elapsed + end.actualDuration - entry.elapsed;
        if (dropTupletRecords) {
            DeleteEntryTuplet(entry.entryNumber, numbers[t]);
            if (!TupletExists(entry.entryNumber, 0))
                entry.flags &= ~kEntryStartsTuplet;
        } else {
            entry.flags &= ~kEntryStartsTuplet;
        }
        for (int32_t k = last; k > d; --k)
            DeleteEntry(d + 1, deleteStored, deleteStored, false);
        CalcElapsedForFrame(frameId);
        if (changed)
            *changed = true;
        return d;
    }
    return last;
}

void LTGRAF::DropTrailingTieRests(bool deleteStored, bool markedOnly)
{
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        TENTRY& launcher = entries.GetItems()[i];
        if (!(launcher.flags & kEntryLaunchesVoice2))
            continue;
        const TENTRY* next = GetEntry(i + 1);
        if (!next || !(next->flags & kEntryInVoice2)) {
            launcher.flags &= ~kEntryLaunchesVoice2;
            continue;
        }
        bool onlyRests = true;
        int32_t j = i + 1;
        for (; j < GetEntryCount() && (entries.GetItems()[j].flags & kEntryValid) &&
               (entries.GetItems()[j].flags & kEntryInVoice2);
             ++j) {
            if ((entries.GetItems()[j].flags & kEntryIsNote) ||
                (markedOnly && !(entries.GetItems()[i].flags2 & kEntryFlags2FillerTemporary))) {
                onlyRests = false;
                break;
            }
        }
        if (!onlyRests)
            continue;
        for (int32_t k = j - 1; k > i; --k)
            DeleteEntry(k, deleteStored, deleteStored, false);
        entries.GetItems()[i].flags &= ~kEntryLaunchesVoice2;
    }
    if (GetEntryCount() == 0)
        return;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        const TENTRY& entry = entries.GetItems()[i];
        if ((entry.flags & (kEntryIsNote | kEntryGraceNote)) || (entry.flags & kEntryAllDetailKinds) ||
            (entry.flags2 & kEntryFlags2HasEntryMarks) ||
            (markedOnly && !(entry.flags2 & kEntryFlags2FillerTemporary)))
            return;
    }
    while (GetEntryCount() > 0)
        DeleteEntry(GetEntryCount() - 1, deleteStored, deleteStored, false);
}

void LTGRAF::RebeamToTimeSig(const TIMESIG& timeSig, int32_t from, int32_t to, bool deleteBeamDetails,
                             bool overrideLocks)
{
    const int32_t beats = timeSig.beats;
    int32_t beat = 0;
    int32_t p = 0;
    int32_t previous = 0;
    bool sawVoice2 = false;
    for (int32_t i = 0; i < GetEntryCount() && (entries.GetItems()[i].flags & kEntryValid); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        if (entry.elapsed < from || entry.elapsed > to)
            continue;
        if (entry.flags & kEntryInVoice2)
            sawVoice2 = true;
        const bool locked = !overrideLocks && (entry.flags2 & kEntryFlags2BeamBreakLocked);
        if (entry.flags & kEntryGraceNote)
            continue;
        if (deleteBeamDetails && (entry.flags & kEntryHasSecondaryBreaks)) {
            DeleteEntryDetailRecords(kSecondaryBeamBreakTag, entry.entryNumber, 0, 0x7FFF);
            entry.flags &= ~kEntryHasSecondaryBreaks;
        }
        if (!locked) {
            entry.flags &= ~kEntryBeamBreak;
            entry.flags2 = uint16_t(entry.flags2 & ~kEntryFlags2BeamBreakLocked);
        }
        if (entry.elapsed < previous) {
            beat = 0;
            p = 0;
        }
        bool outOfBeats = false;
        while (entry.elapsed > p) {
            if (++beat > beats) {
                outOfBeats = true;
                break;
            }
            p = timeSig.GetVduOfBeat(beat);
        }
        if (outOfBeats)
            break;
        if (entry.elapsed == p && !locked)
            entry.flags |= kEntryBeamBreak;
        previous = entry.elapsed;
    }
    if (!sawVoice2)
        ApplyFourEighthsRule(*this, timeSig);
}

void ApplyFourEighthsRule(LTGRAF& frame, const TIMESIG& timeSig)
{
    if (timeSig.IsCompositeTop() || timeSig.IsCompositeBottom() || timeSig.beats != 4 ||
        timeSig.beatDuration != 1024 || !(GetDocumentBeamingOptions() & kBeamFourEighthsInCommonTime))
        return;
    JoinEighthsAt(frame, 0);
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        if (frame.GetEntry(i)->elapsed >= 2048) {
            if (frame.GetEntry(i)->elapsed == 2048)
                JoinEighthsAt(frame, i);
            break;
        }
    }
}

void JoinEighthsAt(LTGRAF& frame, int32_t k)
{
    TENTRY* run[4];
    for (int32_t n = 0; n < 4; ++n) {
        run[n] = frame.GetEntry(k + n);
        if (!run[n] || !(run[n]->flags & kEntryValid) || run[n]->actualDuration != 512)
            return;
    }
    if (run[2]->flags2 & kEntryFlags2BeamBreakLocked)
        return;
    const uint16_t options = GetDocumentBeamingOptions();
    const auto isNote = [&](int32_t n) { return (run[n]->flags & kEntryIsNote) != 0; };
    const bool overRests = (options & kBeamOverRests) != 0;
    const bool join = (options & kBeamRestsInFourEighths) ? (overRests || isNote(0))
                                                          : ((isNote(0) || overRests) && isNote(1) && isNote(2));
    if (join && (overRests || isNote(3)))
        run[2]->flags &= ~kEntryBeamBreak;
}
