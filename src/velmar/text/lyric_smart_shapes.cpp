/*
 * Keeps the hyphens and word extensions between sung syllables in step with the lyric assignments,
 * in two ways that share one updater class. The full update lists the existing shapes, scans the
 * score to confirm or create a shape for the ends it finds, then deletes the listed shapes left
 * unconfirmed. The incremental update works without that list: a forward walk from the edited
 * entry finds where a shape can end, and a backward walk from there finds the syllable it starts
 * from and replaces the old shape. Both need the kinds and the syllable table built first, and
 * both mark the state that a later full run reads.
 */
#include "velmar/text/lyric_smart_shapes.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <tuple>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_lyrics.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/options/entry_attachment_options.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/services/view_services.h"
#include "velmar/records/layers.h"
#include "velmar/view/selection_list.h"
#include "resources/resource_ids.h"
#include "velmar/records/entry_flags.h"

namespace {

// The handles of a deleted shape leave the selection with it: items of the
// smart-shape kind keyed by the shape in the high word and 2 in the low.
constexpr int16_t kShapeSelectionKind = 7;
constexpr uint16_t kShapeSelectionLowKey = 2;
constexpr int16_t kAnySelectionKey = 0x7FFF;

void ForgetShapeHandles(uint16_t id)
{
    // Each round searches again instead of stepping an index, because a removal can renumber the
    // items. The count taken at the start bounds the rounds: with three items selected there are
    // at most three searches, so the loop ends whatever a removal does.
    for (int32_t left = GetSelectionCount(); left > 0; --left) {
        const int32_t index = FindSelection(-1, id, kShapeSelectionLowKey, kShapeSelectionKind, kAnySelectionKey, 0,
                                            nullptr, 0, kAnySelectionKey);
        if (index < 0)
            return;
        RemoveSelectionAt(index);
    }
}


constexpr int32_t kLyricLineUpdateUndoId = IDS_LYRIC_SHAPES_UNDO;
constexpr int32_t kLyricShapeResetUndoId = IDS_LYRIC_SHAPE_RESET_UNDO;
// The views redraw the lyric shapes an incremental update made.
constexpr int32_t kLyricShapeRedrawHint = 4104;
constexpr uint16_t kMeasureEndsLyricLineBit = 0x8000;
// The right end's lyric word of an extension that stays on its entry (the
// one of an extension made by hand is in the header).
constexpr int16_t kStaysOnEntryLyricWord = -2;

// What one run leaves for the next: whether lyric shapes may have been made
// (so that a document without lyrics still has some to delete) and the
// document the last run worked on.
struct LyricShapeUpdaterState {
    // Starts true, so the first full run on a document without lyric assignments looks for
    // leftover shapes. That run clears it, and later runs skip the walk over the shape records
    // until something sets it again.
    bool dirty = true;
    DocumentIdentity lastDocument;
};

LyricShapeUpdaterState& LyricUpdaterState()
{
    static LyricShapeUpdaterState state;
    return state;
}

bool g_lyricShapesOption = true;

// One end of a lyric shape as the updater compares it.
struct LyricShapeEnd {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t entry = 0;
    // On a left end this is the text number of the syllable. On the right end of an extension it
    // is 0 when the line reaches another entry, and the syllable's own number or
    // kStaysOnEntryLyricWord when it stays on its entry. Shapes are matched on this word, so both
    // ways of making one have to keep to it.
    int16_t lyric = 0;
    uint16_t kind = 0;
};

struct LyricSmartShapeRec {
    uint16_t id = 0;
    LyricShapeEnd left;
    LyricShapeEnd right;
    int32_t type = -1;
    // Set when the scan finds the same ends again. A tracked shape that still has false here after
    // the scan is deleted.
    bool confirmed = false;
};

auto RecKey(const LyricSmartShapeRec& r)
{
    // The id and the confirmed mark are left out on purpose: the scan looks up a record that has
    // no id yet, and confirming a record must not disturb the sorted order that the binary search
    // relies on.
    return std::make_tuple(r.type, r.left.staff, r.left.measure, r.left.entry, r.left.lyric, r.left.kind,
                           r.right.staff, r.right.measure, r.right.entry, r.right.lyric, r.right.kind);
}

bool CompareLyricSmartShapeRecs(const LyricSmartShapeRec& a, const LyricSmartShapeRec& b)
{
    return RecKey(a) < RecKey(b);
}

// The flags of one syllable that end it.
struct SyllTrack {
    bool hyphen = false;
    bool underscore = false;
    bool joined = false;
};

// (raw-text kind, text number, syllable from 1)
using SyllKey = std::tuple<uint16_t, int16_t, int32_t>;

// The tag finds the assignments on an entry, the text kind finds the texts they point into. The
// two must stay paired, since FlagsOf combines a text number from the one with a key of the other.
struct LyricKindInfo {
    uint16_t tag = 0;
    uint16_t textKind = 0;
};

// One place of a staff's layer in score order: an entry, or (entry 0) a
// measure without a frame in that layer.
struct LayerPlace {
    int16_t measure = 0;
    int32_t entry = 0;
    uint32_t flags = 0;
    bool lastOfFrame = false;
};

struct TLyricInfo {
    LyricAssign assign;
    // The passes filter their items, so the position in a list no longer tells which assignment
    // was meant. This number lets MakeWordExtensionTo load and save exactly that one.
    int16_t index = 0;  // among the entry's assignments of the kind
    bool handled = false;
    bool underscore = false;
};

LyricShapeEnd EndOf(const SMARTSHAPE& shape, bool left)
{
    SsEndPt end;
    int16_t lyric = 0;
    uint16_t kind = 0;
    if (left)
        shape.GetLeftEndpointEx(&end, &lyric, &kind);
    else
        shape.GetRightEndpointEx(&end, &lyric, &kind);
    return LyricShapeEnd{end.inst, end.meas, end.davOrEntry, lyric, kind};
}

}  // namespace

bool IsHandMadeLyricShape(const SMARTSHAPE& shape)
{
    // One sign is enough: an adjusted segment at either end, or the special word at the right end.
    // An automatic extension that the user has only moved therefore counts as hand-made too.
    return shape.startTermSeg.HasAdjustments() || shape.endTermSeg.HasAdjustments() ||
           EndOf(shape, false).lyric == kHandMadeLyricWord;
}

namespace {

// The lyric shapes carry the type-valid bit; their ends are entries.
bool IsEntryLyricShape(const SMARTSHAPE& shape)
{
    return shape.IsType38Or39();
}

bool MeasureEndsLyricLine(int16_t measure)
{
    // A measure whose record cannot be loaded counts as one that does not end the line, so the
    // walks simply go on through it.
    MeasSpecData spec;
    return spec.Load(measure) && (spec.meflag & kMeasureEndsLyricLineBit) != 0;
}

SmartShapeLyricPosition PositionOf(const LyricShapeEnd& end)
{
    return SmartShapeLyricPosition{end.staff, end.measure, end.entry, end.lyric, end.kind};
}

// The full re-evaluation of the lyric shapes.
class LyricShapeUpdater {
public:
    // Returns true when an automatic extension was there before the run or, if report is set, when
    // the scan made a new one. Hyphens do not influence the result.
    bool Update(bool wordExtensions, bool hyphens, uint16_t staffFilter, bool report)
    {
        if (!wordExtensions && !hyphens)
            return false;
        BuildKinds();
        LyricShapeUpdaterState& state = LyricUpdaterState();
        if (!DocumentHasLyricAssign()) {
            // No assignment is left that could hold a shape, so all lyric shapes go, whatever the
            // staff filter, the two kind arguments or hand-made adjustments say. The ids are
            // collected first, so that no record is deleted while the keys are still being walked.
            if (state.dirty) {
                for (int16_t id : CollectLyricShapeIds()) {
                    DeleteSmartShape(uint16_t(id));
                    ForgetShapeHandles(uint16_t(id));
                }
                state.dirty = false;
            }
            return false;
        }
        // Assignments whose texts are all missing give nothing to
        // re-evaluate: the shapes are left as they are.
        if (kinds.empty())
            return false;
        // A filter of 0 means all staves, both when existing shapes are collected and when the
        // score is scanned.
        staff = int16_t(staffFilter);
        if (state.lastDocument != CurrentDocumentIdentity()) {
            state.lastDocument = CurrentDocumentIdentity();
            state.dirty = true;
        }
        const EntryAttachmentOptions& options = GetEntryAttachmentOptions();
        // Has to come before the scan: it fills the list the scan confirms against and clears the
        // extension flags that the scan sets again for the extensions it finds.
        bool result = CollectExistingShapes(wordExtensions, hyphens);
        if ((options.smartWordExtensions && wordExtensions) || (options.smartHyphens && hyphens)) {
            bool extensionMade = false;
            Scan(wordExtensions, hyphens, &extensionMade);
            if (report && extensionMade)
                result = true;
        }
        // Also runs when the scan was skipped. With the hyphen option off and hyphens asked for,
        // for example, nothing confirms the tracked hyphens, so this is the step that removes
        // them.
        DeleteUnconfirmed();
        return result;
    }

    // The incremental updates of one line (staff and lyric number): false
    // when nothing is to be done.
    bool Setup(int16_t staffNumber, int16_t lyricNumber, bool redrawAfter)
    {
        staff = staffNumber;
        line = lyricNumber;
        redraw = redrawAfter;
        mode = kBothKinds;
        const EntryAttachmentOptions& options = GetEntryAttachmentOptions();
        if (!options.smartWordExtensions && !options.smartHyphens)
            return false;
        BuildKinds();
        if (kinds.empty() || !DocumentHasLyricAssign())
            return false;
        BuildSyllables();
        // Unlike the full update, which goes through four layers, the incremental walks read one
        // layer. It is fixed here, together with the last measure, for the life of the updater.
        layer = GetCurrentLayer();
        lastMeasure = GetMeasSpecCount();
        return true;
    }

    // Walks back from an entry whose syllable changed (or from the end of
    // a held note) to the syllable whose shape ends there, in an undoable
    // edit of its own.
    bool BackwardUpdate(int16_t measure, int32_t entry, bool examineStart, bool settleHyphensFirst)
    {
        // Each call is an undo edit of its own. One forward walk may make several, for example a
        // try for an extension at a rest and another for a hyphen at the syllable after it.
        StartUndoEdit(kLyricLineUpdateUndoId, 0, 0, nullptr, 0, nullptr);
        const LyricShapeUpdateScope updating;
        const bool made = WalkBack(measure, entry, examineStart, settleHyphensFirst);
        EndUndoEdit(0, 0);
        return made;
    }

    // Walks forward from an edited entry to the next syllable of the line
    // (or the end of the held notes) and settles the shapes ending there.
    bool ForwardUpdate(int16_t measure, int32_t entry, bool stopAtPlainStart)
    {
        mode = kBothKinds;
        std::optional<LayerPlace> previous;
        // Counted in 32 bits: past the last measure a score can have the
        // walk ends as it ends past any other last measure.
        for (int32_t at = measure; at <= lastMeasure; ++at) {
            const int16_t m = int16_t(at);
            const std::vector<LayerPlace> places = MeasurePlaces(m);
            if (places.empty()) {
                // The held notes end before a measure without a frame. The
                // last note before it closes its line's shape, its own
                // syllable's as well.
                if (previous)
                    return BackwardUpdate(previous->measure, previous->entry, true, true);
                return false;
            }
            bool started = m != measure;
            // An example with entries 10 (syllable ending in a hyphen), 11 (rest) and 12 (next
            // syllable), started at 10. Entry 10 becomes previous. At 11 the walk back for
            // extensions reaches 10 and makes nothing, so the mode turns to hyphens only. At 12
            // the walk back takes 12 as the end, passes 11 and 10 gets a hyphen to 12.
            for (const LayerPlace& place : places) {
                if (!started) {
                    if (place.entry != entry)
                        continue;
                    started = true;
                }
                const bool isStart = m == measure && place.entry == entry;
                if (FindLineAssignment(place.entry)) {
                    // The next syllable of the line ends the search. It is passed as not to be
                    // examined for extensions, because an extension stops on the note before it,
                    // while a hyphen ends on the syllable itself.
                    if (!isStart)
                        return BackwardUpdate(m, place.entry, false, true);
                    previous = place;
                    continue;
                }
                // With this argument set, an edited entry that carries no syllable of the line
                // leaves the shapes alone instead of settling the one that passes over it.
                if (isStart && stopAtPlainStart)
                    return false;
                // A rest ends an extension but not a hyphen. The walk back starts before the rest
                // and tries extensions alone; if none is made, the forward walk goes on in search
                // of the syllable a hyphen could end on.
                if ((place.flags & kEntryIsNote) == 0) {
                    mode = kExtensionsOnly;
                    if (BackwardUpdate(m, place.entry, false, false))
                        return true;
                    mode = kHyphensOnly;
                    continue;
                }
                // No further syllable can follow the last note of the score, so the held notes end
                // here and this note itself may be the end of an extension.
                if (m == lastMeasure && place.lastOfFrame)
                    return BackwardUpdate(m, place.entry, true, true);
                // An extension also closes on the last note of a measure that ends the lyric line.
                // The test on the mode limits this try to a walk that has not yet been narrowed by
                // a rest or an earlier line end.
                if (place.lastOfFrame && MeasureEndsLyricLine(m) && mode == kBothKinds) {
                    mode = kExtensionsOnly;
                    if (BackwardUpdate(m, place.entry, true, true))
                        previous = place;
                    else
                        mode = kHyphensOnly;
                    continue;
                }
                previous = place;
            }
            if (!started)
                return false;  // the start entry is not in its measure
        }
        return false;
    }

private:
    // The mode is a member and not an argument, so nested and repeated walks see what the previous
    // one left. A walk may return with a narrower mode than it was given, and callers that need a
    // certain mode set it right before the call.
    static constexpr int32_t kBothKinds = 0;
    static constexpr int32_t kExtensionsOnly = 1;
    static constexpr int32_t kHyphensOnly = 2;

    // The entries of the line's staff in one measure of the current layer;
    // empty for a measure without a frame there.
    std::vector<LayerPlace> MeasurePlaces(int16_t measure) const
    {
        std::vector<LayerPlace> out;
        TGRAF frame;
        if (!frame.LoadLayerEntries(uint16_t(staff), uint16_t(measure), layer))
            return out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* e = frame.GetEntry(i);
            if (e && e->entryNumber != 0)
                out.push_back(LayerPlace{measure, e->entryNumber, e->flags, false});
        }
        if (!out.empty())
            out.back().lastOfFrame = true;
        return out;
    }

    // The entry's syllable of the updated line: an assignment of the line's
    // lyric number of a listed kind.
    std::optional<std::pair<LyricKindInfo, TLyricInfo>> FindLineAssignment(int32_t entry) const
    {
        for (const LyricKindInfo& kind : kinds) {
            for (const TLyricInfo& info : AssignsOf(kind.tag, entry)) {
                if (info.assign.TextNumber() == line)
                    return std::make_pair(kind, info);
            }
        }
        return std::nullopt;
    }

    // Whether a new shape of the line may start at the entry: none starts
    // there, or the one there was deleted. A hand-made shape stays, and so
    // does one of the wanted type that already ends at the end entry.
    bool DropOldShapeAt(const LayerPlace& at, const LayerPlace& end, const LyricKindInfo& kind, int16_t wantedType)
    {
        // Goes through the shape marks of the entry until one fails to load. Marks of other
        // shapes, and of lyric shapes that start elsewhere or belong to another line or kind, are
        // passed over. The first match decides the answer, and at most one shape is deleted.
        for (int16_t incident = 0;; ++incident) {
            SmartShapeEntMark mark;
            if (!mark.Load(at.entry, incident))
                return true;
            SMARTSHAPE shape;
            if (!shape.Load(uint16_t(mark.shapeNum)) || !IsEntryLyricShape(shape))
                continue;
            const LyricShapeEnd left = EndOf(shape, true);
            if (left.staff != staff || left.entry != at.entry || left.lyric != line || left.kind != kind.tag)
                continue;
            const LyricShapeEnd right = EndOf(shape, false);
            if (IsHandMadeLyricShape(shape))
                return false;
            // The shape is already right, so making another would double it. An extension must
            // also have 0 as its right lyric word if it reaches another entry; one that stays on
            // its own entry is accepted with any word.
            if (shape.GetShapeType() == wantedType && right.measure == end.measure && right.entry == end.entry &&
                (wantedType == kLyricHyphenShapeType || right.lyric == 0 || end.entry == at.entry))
                return false;
            // Done before the deletion because the assignment would otherwise keep saying that it
            // has an extension. If a new one is made afterwards, MakeWordExtensionTo sets the flag
            // again.
            if (shape.GetShapeType() == kLyricWordExtensionShapeType)
                ClearExtensionFlag(left);
            const uint16_t id = uint16_t(mark.shapeNum);
            DeleteSmartShape(id);
            ForgetShapeHandles(id);
            return true;
        }
    }

    // Settles the shape of the entry's syllable against the end entry; true
    // when the entry carries a syllable of the line.
    bool ReevaluateSyllable(const LayerPlace& at, const LayerPlace& end, bool* made)
    {
        const auto found = FindLineAssignment(at.entry);
        if (!found)
            return false;
        const bool onItself = at.measure == end.measure && at.entry == end.entry;
        // A hyphen cannot run from an entry to itself. Returning false lets the walk go on back to
        // the syllable before, which is the one whose hyphen ends at this entry.
        if (mode == kHyphensOnly && onItself)
            return false;
        const LyricKindInfo& kind = found->first;
        TLyricInfo item = found->second;
        const SyllTrack flags = FlagsOf(kind, item.assign);
        const EntryAttachmentOptions& options = GetEntryAttachmentOptions();
        bool madeHere = false;
        if (flags.hyphen) {
            // A hyphen runs only to the next syllable of its line; without
            // one at the end entry the syllable keeps no automatic shape.
            const bool toSyllable = !onItself && FindLineAssignment(end.entry).has_value();
            // The entry is passed as its own end, so a hyphen that runs on to some other entry
            // does not match the wanted ends and is deleted. A hand-made one still stays.
            if (options.smartHyphens && mode != kExtensionsOnly && !toSyllable)
                DropOldShapeAt(at, at, kind, kLyricHyphenShapeType);
            else if (options.smartHyphens && mode != kExtensionsOnly &&
                     DropOldShapeAt(at, end, kind, kLyricHyphenShapeType)) {
                // DropOldShapeAt has to be the last condition tested, as it deletes while it
                // answers. The options and the mode are checked first, so that no shape is lost
                // without a new one being made in its place.
                CreateLyricHyphen(SmartShapeLyricPosition{staff, at.measure, at.entry, line, kind.tag},
                                  SmartShapeLyricPosition{staff, end.measure, end.entry, line, kind.tag});
                LyricUpdaterState().dirty = true;
                madeHere = true;
            }
        } else if (options.smartWordExtensions && mode != kHyphensOnly && !flags.joined &&
                   (!options.underscoreOnlyWordExtensions || flags.underscore) &&
                   DropOldShapeAt(at, end, kind, kLyricWordExtensionShapeType)) {
            // Needed by MakeWordExtensionTo to choose the right end and the flag of an extension
            // that stays on its entry.
            item.underscore = flags.underscore;
            MakeWordExtensionTo(at, end, staff, kind, item);
            madeHere = true;
        }
        if (madeHere) {
            *made = true;
            if (redraw)
                UpdateDocumentViews(kLyricShapeRedrawHint);
        }
        // True means that the syllable was found, not that a shape was made; that is told through
        // made. The walk back stops at this syllable in both cases, because no earlier one can
        // reach past it.
        return true;
    }

    bool WalkBack(int16_t measure, int32_t entry, bool examineStart, bool settleHyphensFirst)
    {
        bool examine = examineStart && settleHyphensFirst;
        if (!examine && settleHyphensFirst) {
            if (mode == kBothKinds) {
                // Two walks with different ends. For entries 10 (syllable), 11 (plain note) and 12
                // (next syllable), the first walk includes 12 and tries a hyphen from 10 to 12. If
                // it makes nothing, the second starts before 12, takes 11 as the end and tries an
                // extension from 10 to 11.
                mode = kHyphensOnly;
                if (WalkBack(measure, entry, true, true))
                    return true;
                mode = kExtensionsOnly;
            } else if (mode == kHyphensOnly) {
                // A hyphen ends on the next syllable itself.
                examine = true;
            }
        }
        std::optional<LayerPlace> candidate;
        bool restSeen = false;
        bool made = false;
        for (int16_t m = measure; m >= 1; --m) {
            std::vector<LayerPlace> places = MeasurePlaces(m);
            if (places.empty()) {
                // An extension does not cross a measure without a frame, while a hyphen does.
                mode = kHyphensOnly;
                continue;
            }
            // An extension stops at the end of such a measure, so a nested walk first tries one
            // that ends on the measure's last entry. If it makes nothing, this walk goes on for
            // hyphens alone. The test against the start measure keeps the nested walk from
            // starting itself again for the same measure.
            if (m != measure && MeasureEndsLyricLine(m)) {
                const int32_t saved = mode;
                mode = kExtensionsOnly;
                if (WalkBack(m, places.back().entry, true, true))
                    return true;
                mode = saved == kExtensionsOnly || saved == kBothKinds ? kHyphensOnly : saved;
            }
            size_t from = places.size();
            if (m == measure) {
                from = 0;
                while (from < places.size() && places[from].entry != entry)
                    ++from;
                if (from == places.size())
                    return false;  // the start entry is not in its measure
                // The loop below begins one place before this index, so adding one brings the
                // start entry itself into the walk and makes it the first choice for the end.
                if (examine)
                    ++from;
            }
            for (size_t i = from; i-- > 0;) {
                const LayerPlace& place = places[i];
                // The first rest drops the end chosen so far: an extension has to close before the
                // rest, so the next suitable note further back becomes the end. A second rest
                // stops the walk. In the hyphen mode rests are passed like any other entry.
                if ((place.flags & kEntryIsNote) == 0 && mode != kHyphensOnly) {
                    if (restSeen)
                        return made;
                    restSeen = true;
                    candidate.reset();
                    mode = kExtensionsOnly;
                    continue;
                }
                // A grace note cannot be the end of an extension, but it can carry the syllable a
                // hyphen runs to. The first suitable place met going back is kept as the end for
                // the rest of the search.
                if (!candidate && ((place.flags & kEntryGraceNote) == 0 || mode == kHyphensOnly))
                    candidate = place;
                if (candidate && ReevaluateSyllable(place, *candidate, &made))
                    return made;
            }
        }
        return made;
    }

    int16_t line = 0;
    int16_t layer = 0;
    bool redraw = true;
    int32_t mode = kBothKinds;

    void BuildKinds()
    {
        kinds.clear();
        const LyricKindInfo all[] = {
            {kLyricAssignVerseTag, 2001}, {kLyricAssignChorusTag, 2002}, {kLyricAssignSectionTag, 2003}};
        for (const LyricKindInfo& kind : all) {
            if (StepTextNumber(kind.textKind, 0, true) != 0)
                kinds.push_back(kind);
        }
    }

    static std::vector<int16_t> CollectLyricShapeIds()
    {
        std::vector<int16_t> ids;
        OtherRecKey key;
        uint16_t last = 0;
        while (key.Next(kSmartShapeTag)) {
            // The walk can give several records of one shape in a row. Comparing with the last
            // number loads the shape once and keeps its id from appearing twice in the list, which
            // would delete it twice.
            if (key.cmp1 == last)
                continue;
            last = key.cmp1;
            SMARTSHAPE shape;
            if (shape.Load(uint16_t(key.cmp1)) && shape.IsType38Or39())
                ids.push_back(int16_t(key.cmp1));
        }
        return ids;
    }

    // Clears the extension flag of the assignment a shape starts from.
    static void ClearExtensionFlag(const LyricShapeEnd& left)
    {
        int16_t count = 0;
        LyricAssign assign;
        if (!LoadLyricAssign(&assign, left.kind, left.entry, 0, &count))
            return;
        for (int16_t n = 0; n < count; ++n) {
            // The first assignment is already loaded by the call that gave the count, so loading
            // starts again from the second.
            if (n > 0 && !LoadLyricAssign(&assign, left.kind, left.entry, n, nullptr))
                return;
            if (assign.TextNumber() == left.lyric) {
                // Saved only if the flag was set, which avoids writing records that do not change.
                // The search ends at the first assignment with the text number.
                if (assign.wext != 0) {
                    assign.wext = 0;
                    SaveLyricAssign(assign, left.kind, left.entry, n, false);
                }
                return;
            }
        }
    }

    bool CollectExistingShapes(bool wordExtensions, bool hyphens)
    {
        handMade.clear();
        tracked.clear();
        bool existed = false;
        const bool extensionOption = GetEntryAttachmentOptions().smartWordExtensions;
        for (uint16_t id = 0; FindSmartShape(&id);) {
            SMARTSHAPE shape;
            if (!shape.Load(id) || !IsEntryLyricShape(shape))
                continue;
            LyricSmartShapeRec rec;
            rec.id = id;
            rec.left = EndOf(shape, true);
            rec.right = EndOf(shape, false);
            rec.type = shape.GetShapeType();
            // Shapes of other staves are neither tracked nor stripped of their flag. The scan will
            // not visit those staves, so tracking them here would delete their shapes as
            // unconfirmed.
            if (staff != 0 && rec.left.staff != staff)
                continue;
            if (rec.type == kLyricHyphenShapeType) {
                if (hyphens)
                    tracked.push_back(rec);
                continue;
            }
            if (!wordExtensions)
                continue;
            // With the option on, a hand-made extension is kept apart: it is never deleted, its
            // flag is not cleared, and it stops the scan from making a second one. With the option
            // off it is tracked like the others and goes with them.
            if (extensionOption && IsHandMadeLyricShape(shape)) {
                handMade.push_back(rec);
                continue;
            }
            ClearExtensionFlag(rec.left);
            tracked.push_back(rec);
            existed = true;
        }
        // FindTracked searches by halves and needs this order. The list must not grow or be sorted
        // again during the scan, since pointers into it are handed out.
        std::sort(tracked.begin(), tracked.end(), CompareLyricSmartShapeRecs);
        return existed;
    }

    void BuildSyllables()
    {
        syllables.clear();
        for (const uint16_t textKind : {uint16_t(2001), uint16_t(2002), uint16_t(2003)}) {
            for (uint16_t number = StepTextNumber(textKind, 0, true); number != 0;
                 number = StepTextNumber(textKind, number, true)) {
                const char* text = GetTextData(textKind, number);
                if (!text)
                    continue;
                TEXTSTYLE style;
                const char* point = SkipLeadingSeparators(text, style);
                for (int32_t index = 1; *point; ++index) {
                    SyllTrack flags;
                    point = NextLyricSyllable(point, style, &flags.hyphen, &flags.underscore, &flags.joined);
                    // Only marked syllables are stored, but the index counts all of them, to match
                    // the syllable number in the assignments. If the first of two syllables ends
                    // in a hyphen, index 1 is stored and index 2 is missing.
                    if (flags.hyphen || flags.underscore || flags.joined)
                        syllables[SyllKey(textKind, int16_t(number), index)] = flags;
                }
            }
        }
    }

    SyllTrack FlagsOf(const LyricKindInfo& kind, const LyricAssign& assign) const
    {
        const auto found = syllables.find(SyllKey(kind.textKind, assign.TextNumber(), assign.syll));
        // A missing key gives three false flags, which the passes read as the plain end of a word:
        // no hyphen, but an extension unless underscores are required.
        return found == syllables.end() ? SyllTrack{} : found->second;
    }

    static std::vector<TLyricInfo> AssignsOf(uint16_t tag, int32_t entry)
    {
        std::vector<TLyricInfo> out;
        int16_t count = 0;
        LyricAssign assign;
        if (!LoadLyricAssign(&assign, tag, entry, 0, &count))
            return out;
        for (int16_t n = 0; n < count; ++n) {
            if (n > 0 && !LoadLyricAssign(&assign, tag, entry, n, nullptr))
                break;
            TLyricInfo info;
            info.assign = assign;
            info.index = n;
            out.push_back(info);
        }
        return out;
    }

    // The kind of the next syllable of the item's line on the entry; 0 when
    // it carries none.
    uint16_t FindNextSyllable(const LayerPlace& place, int16_t staffNumber, const LyricKindInfo& kind,
                              const TLyricInfo& item, bool skipJoined) const
    {
        for (const LyricKindInfo& other : kinds) {
            for (const TLyricInfo& found : AssignsOf(other.tag, place.entry)) {
                // The extension pass runs on past a joined syllable, while the hyphen pass accepts
                // it as the next one.
                if (skipJoined && FlagsOf(other, found.assign).joined)
                    continue;
                // Within one kind the text number alone decides, so verse 2 does not end a line of
                // verse 1 even if both are drawn at the same height.
                if (other.tag == kind.tag) {
                    if (found.assign.TextNumber() == item.assign.TextNumber())
                        return other.tag;
                    continue;
                }
                // A line may go on in another kind if both are drawn at the same height. With
                // equal vertical offsets and baseline totals of -80 for verse 1 and chorus 1, a
                // chorus syllable follows a verse syllable; with -80 and -100 it does not. The
                // baselines are those of the system that holds the place.
                if (found.assign.vertOff != item.assign.vertOff)
                    continue;
                const int16_t system = GetSystemOfMeasure(place.measure);
                if (GetVerseBaselineTotal(0, system, staffNumber, kind.tag, item.assign.TextNumber()) ==
                    GetVerseBaselineTotal(0, system, staffNumber, other.tag, found.assign.TextNumber()))
                    return other.tag;
            }
        }
        return 0;
    }

    static std::vector<LayerPlace> PlacesOf(int16_t staffNumber, int16_t layer, int16_t measures)
    {
        std::vector<LayerPlace> out;
        // Counted in 32 bits, so that a score of 32767 measures ends.
        for (int32_t at = 1; at <= measures; ++at) {
            const int16_t measure = int16_t(at);
            TGRAF frame;
            if (!frame.LoadLayerEntries(uint16_t(staffNumber), uint16_t(measure), layer) ||
                frame.GetEntryCount() == 0) {
                // The measure keeps a place of its own because the passes treat the gap
                // differently: an extension ends before it, a hyphen goes on across it.
                out.push_back(LayerPlace{measure, 0, 0, false});
                continue;
            }
            const size_t first = out.size();
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                const TENTRY* e = frame.GetEntry(i);
                if (e && e->entryNumber != 0)
                    out.push_back(LayerPlace{measure, e->entryNumber, e->flags, false});
            }
            if (out.size() > first)
                out.back().lastOfFrame = true;
            else
                out.push_back(LayerPlace{measure, 0, 0, false});
        }
        return out;
    }

    bool EndsLineAt(const LayerPlace& place) const
    {
        return place.lastOfFrame && (place.measure == lastMeasure || MeasureEndsLyricLine(place.measure));
    }

    void Scan(bool wordExtensions, bool hyphens, bool* extensionMade)
    {
        BuildSyllables();
        madeExtension = false;
        ScanScore(wordExtensions, hyphens);
        *extensionMade = madeExtension;
    }

    void ScanScore(bool wordExtensions, bool hyphens)
    {
        const EntryAttachmentOptions& options = GetEntryAttachmentOptions();
        const bool doHyphens = checkMode || (options.smartHyphens && hyphens);
        const bool doExtensions = checkMode || (options.smartWordExtensions && wordExtensions);
        // The full update does not pass through Setup, so the last measure is set here. EndsLineAt
        // depends on it.
        lastMeasure = GetMeasSpecCount();
        IULIST list(kScoreIUList);
        list.Load(kScoreIUList);
        for (int32_t slot = 1; slot <= list.GetCount(); ++slot) {
            INSTUSED used;
            const int16_t staffNumber = list.GetInstFromSlot(slot, kAnySlotKind, &used);
            if (staffNumber == 0)
                return;
            if (used.IsNonStaffSlot() || (staff != 0 && staffNumber != staff))
                continue;
            for (int16_t layer = 0; layer < 4; ++layer) {
                const std::vector<LayerPlace> places = PlacesOf(staffNumber, layer, lastMeasure);
                for (size_t i = 0; i < places.size(); ++i) {
                    // Only entries that carry lyrics can start a shape. The places without them
                    // stay in the list, since the passes look through them for the end.
                    if (places[i].entry == 0 || (places[i].flags & kEntryHasLyrics) == 0)
                        continue;
                    for (const LyricKindInfo& kind : kinds) {
                        if (doHyphens)
                            HyphenPassForKind(places, i, staffNumber, kind);
                        if (doExtensions)
                            WordExtensionPassForKind(places, i, staffNumber, kind);
                    }
                    if (checkMode && checkExtensions && checkHyphens)
                        return;
                }
            }
        }
    }

    void WordExtensionPassForKind(const std::vector<LayerPlace>& places, size_t index, int16_t staffNumber,
                                  const LyricKindInfo& kind)
    {
        const bool underscoreOnly = GetEntryAttachmentOptions().underscoreOnlyWordExtensions;
        std::vector<TLyricInfo> items;
        for (TLyricInfo& info : AssignsOf(kind.tag, places[index].entry)) {
            const SyllTrack flags = FlagsOf(kind, info.assign);
            // A syllable with a hyphen belongs to the other pass, and a joined one gets no
            // extension. With the underscore option on, a plain end of a word is left out as well.
            if (flags.hyphen || flags.joined || (underscoreOnly && !flags.underscore))
                continue;
            info.underscore = flags.underscore;
            items.push_back(info);
        }
        if (items.empty())
            return;
        if (checkMode) {
            checkExtensions = true;  // every qualifying item ends somewhere
            return;
        }
        // The last place where an extension may still end. It begins on the syllable itself, so a
        // syllable followed at once by a rest or by the next syllable gets an extension that stays
        // on its entry.
        size_t candidate = index;
        auto endAll = [&](size_t at) {
            for (TLyricInfo& item : items) {
                if (!item.handled)
                    MakeWordExtension(places, index, at, staffNumber, kind, item);
            }
        };
        if (EndsLineAt(places[index])) {
            endAll(index);
            return;
        }
        for (size_t j = index + 1; j < places.size(); ++j) {
            const LayerPlace& place = places[j];
            if (place.entry == 0) {
                endAll(candidate);
                return;
            }
            bool allHandled = true;
            // The items can end at different places, as each waits for the next syllable of its
            // own line. With a syllable at place 0, a plain note at 1, a grace note at 2 and the
            // next syllable at 3, the extension ends at 1.
            for (TLyricInfo& item : items) {
                if (!item.handled && FindNextSyllable(place, staffNumber, kind, item, true) != 0)
                    MakeWordExtension(places, index, candidate, staffNumber, kind, item);
                allHandled = allHandled && item.handled;
            }
            if (allHandled)
                return;
            if ((place.flags & kEntryIsNote) == 0) {
                endAll(candidate);
                return;
            }
            // Comes after the tests for a syllable and a rest, so the place is known to be a note
            // that still belongs to the extension. It is the end itself, not the candidate before
            // it.
            if (EndsLineAt(place)) {
                endAll(j);
                return;
            }
            if ((place.flags & kEntryGraceNote) == 0)
                candidate = j;
        }
        endAll(candidate);
    }

    LyricSmartShapeRec* FindTracked(const LyricSmartShapeRec& rec)
    {
        auto found = std::lower_bound(tracked.begin(), tracked.end(), rec, CompareLyricSmartShapeRecs);
        // The lower bound is the first record not less than the one sought, so the second
        // comparison tells whether it is equal. Of two shapes with the same ends only the first is
        // ever found; the other stays unconfirmed and is deleted as a duplicate.
        if (found != tracked.end() && !CompareLyricSmartShapeRecs(rec, *found))
            return &*found;
        return nullptr;
    }

    void MakeWordExtension(const std::vector<LayerPlace>& places, size_t from, size_t to, int16_t staffNumber,
                           const LyricKindInfo& kind, TLyricInfo& item)
    {
        MakeWordExtensionTo(places[from], places[to], staffNumber, kind, item);
    }

    void MakeWordExtensionTo(const LayerPlace& e, const LayerPlace& f, int16_t staffNumber, const LyricKindInfo& kind,
                             TLyricInfo& item)
    {
        // Set before the early return below, so that an item with a hand-made extension counts as
        // done and does not keep the pass searching.
        item.handled = true;
        const bool onward = f.measure != e.measure || f.entry != e.entry;
        const int16_t lyric = item.assign.TextNumber();
        // This list and the tracked one are filled by the full update alone. In an incremental
        // update both are empty, DropOldShapeAt has already settled the old shape, and a new one
        // is made.
        for (const LyricSmartShapeRec& kept : handMade) {
            if (kept.left.entry == e.entry && kept.left.lyric == lyric)
                return;  // a hand-made one is always kept
        }
        LyricSmartShapeRec rec;
        rec.type = kLyricWordExtensionShapeType;
        rec.left = LyricShapeEnd{staffNumber, e.measure, e.entry, lyric, kind.tag};
        // The right end has to look just as it will be read back from the stored shape, or the
        // next full update would not recognise it. For text 1 held from entry 10 to 12 it is entry
        // 12 with lyric 0 and kind 0; staying on 10 it is lyric 1 with an underscore and
        // kStaysOnEntryLyricWord without.
        if (onward)
            rec.right = LyricShapeEnd{staffNumber, f.measure, f.entry, 0, 0};
        else if (item.underscore)
            rec.right = rec.left;
        else
            rec.right = LyricShapeEnd{staffNumber, e.measure, e.entry, kStaysOnEntryLyricWord, kind.tag};
        if (LyricSmartShapeRec* existing = FindTracked(rec)) {
            existing->confirmed = true;
        } else if (onward) {
            CreateWordExtension(PositionOf(rec.left), SsEndPt{rec.right.staff, rec.right.measure, rec.right.entry},
                                0);
            madeExtension = true;
        } else {
            CreateLyricWordExtension(PositionOf(rec.left), PositionOf(rec.right), 0);
            madeExtension = true;
        }
        // An extension that stays on its entry without an underscore does not set the flag. A
        // confirmed shape passes through here too, because collecting the shapes has cleared its
        // flag.
        if (onward || item.underscore) {
            LyricAssign assign;
            if (LoadLyricAssign(&assign, kind.tag, e.entry, item.index, nullptr) && assign.wext != 1) {
                assign.wext = 1;
                SaveLyricAssign(assign, kind.tag, e.entry, item.index, false);
            }
        }
        LyricUpdaterState().dirty = true;
    }

    void HyphenPassForKind(const std::vector<LayerPlace>& places, size_t index, int16_t staffNumber,
                           const LyricKindInfo& kind)
    {
        std::vector<TLyricInfo> items;
        for (TLyricInfo& info : AssignsOf(kind.tag, places[index].entry)) {
            if (FlagsOf(kind, info.assign).hyphen)
                items.push_back(info);
        }
        if (items.empty())
            return;
        const LayerPlace& e = places[index];
        for (size_t j = index + 1; j < places.size(); ++j) {
            const LayerPlace& place = places[j];
            if (place.entry == 0)
                continue;  // a measure without a frame does not stop a hyphen
            bool allHandled = true;
            for (TLyricInfo& item : items) {
                if (item.handled)
                    continue;
                const uint16_t nextKind = FindNextSyllable(place, staffNumber, kind, item, false);
                if (nextKind != 0) {
                    item.handled = true;
                    if (checkMode) {
                        checkHyphens = true;
                        return;
                    }
                    LyricSmartShapeRec rec;
                    rec.type = kLyricHyphenShapeType;
                    const int16_t lyric = item.assign.TextNumber();
                    rec.left = LyricShapeEnd{staffNumber, e.measure, e.entry, lyric, kind.tag};
                    // The right end takes the kind of the syllable found, which can differ from
                    // the kind at the left, but keeps the text number of the left one.
                    rec.right = LyricShapeEnd{staffNumber, place.measure, place.entry, lyric, nextKind};
                    if (LyricSmartShapeRec* existing = FindTracked(rec))
                        existing->confirmed = true;
                    else
                        CreateLyricHyphen(PositionOf(rec.left), PositionOf(rec.right));
                    LyricUpdaterState().dirty = true;
                }
                allHandled = allHandled && item.handled;
            }
            if (allHandled)
                return;
        }
    }

    void DeleteUnconfirmed()
    {
        // Confirmed shapes keep their ids, so an update that changes nothing leaves these records
        // in place instead of making them anew.
        for (const LyricSmartShapeRec& rec : tracked) {
            if (!rec.confirmed) {
                DeleteSmartShape(rec.id);
                ForgetShapeHandles(uint16_t(rec.id));
            }
        }
        tracked.clear();
        handMade.clear();
    }

    bool checkMode = false;
    bool checkExtensions = false;
    bool checkHyphens = false;
    bool madeExtension = false;
    int16_t staff = 0;
    int16_t lastMeasure = 0;
    std::vector<LyricKindInfo> kinds;
    std::vector<LyricSmartShapeRec> handMade;
    std::vector<LyricSmartShapeRec> tracked;
    std::map<SyllKey, SyllTrack> syllables;
};

}  // namespace

bool GetLyricShapesOption()
{
    return g_lyricShapesOption;
}

void SetLyricShapesOption(bool on)
{
    g_lyricShapesOption = on;
}

void MarkLyricShapesDirty()
{
    LyricUpdaterState().dirty = true;
}

bool UpdateLyricSmartShapes(bool wordExtensions, bool hyphens, uint16_t staff, bool force, bool reportNewExtensions)
{
    // A forced update runs even when the lyric shapes option is switched off.
    if (!force && !g_lyricShapesOption)
        return false;
    const LyricShapeUpdateScope updating;
    LyricShapeUpdater updater;
    return updater.Update(wordExtensions, hyphens, staff, reportNewExtensions);
}

bool UpdateLyricShapesFromEntry(int16_t staff, int16_t measure, int32_t entry, uint16_t, int16_t lyricNumber,
                                bool stopAtPlainStart, bool redraw)
{
    LyricShapeUpdater updater;
    if (!updater.Setup(staff, lyricNumber, redraw))
        return false;
    return updater.ForwardUpdate(measure, entry, stopAtPlainStart);
}

bool UpdateLyricShapesToEntry(int16_t staff, int16_t measure, int32_t entry, uint16_t, int16_t lyricNumber)
{
    LyricShapeUpdater updater;
    if (!updater.Setup(staff, lyricNumber, true))
        return false;
    return updater.BackwardUpdate(measure, entry, false, true);
}

bool UpdateLyricShapesOfShape(uint16_t shapeId)
{
    SMARTSHAPE shape;
    if (!shape.Load(shapeId) || !IsEntryLyricShape(shape))
        return false;
    StartUndoEdit(kLyricShapeResetUndoId, 0, 0, nullptr, 0, nullptr);
    // The adjustments are taken back and saved before the update, because DropOldShapeAt loads the
    // stored shape and would leave an adjusted one alone as hand-made.
    bool changed = shape.ResetAdjustments();
    if (changed)
        shape.Save(shapeId, false, 0);
    // Read from the copy in memory before the update, which may delete the stored shape.
    const LyricShapeEnd left = EndOf(shape, true);
    // The call stands to the left of the operator so that it runs even when changed is already
    // true; the other way round, a reset shape would not have its ends settled.
    changed = UpdateLyricShapesFromEntry(left.staff, left.measure, left.entry, left.kind, left.lyric, true, true) ||
              changed;
    EndUndoEdit(0, 0);
    if (changed)
        UpdateDocumentViews(0);
    return changed;
}

bool IsLyricShapeUpdateRunning()
{
    return LyricShapeUpdateFlag;
}
