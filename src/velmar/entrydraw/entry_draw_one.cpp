// Drawing or measuring one entry: its lyrics, the tuplets it starts, its
// dots, the stem of an entry drawn alone, the noteheads, accidentals or
// rest, launched voice-2 entries and articulations, each in its own
// drawn-bounds frame, and the rectangles and report that describe it.
#include <algorithm>
#include <optional>

#include "velmar/options/entry_draw_options.h"
#include "velmar/reports/entry_report.h"
#include "velmar/options/music_char_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/graphics/output_progress_hook.h"
#include "velmar/view/view_position.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/beam_group.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/records/duration_dots.h"
#include "velmar/entrydraw/edit_handle_hooks.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_draw_scopes.h"
#include "velmar/entrydraw/entry_draw_one.h"
#include "velmar/entrydraw/entry_draw_routes.h"
#include "velmar/entrydraw/entry_frame_options.h"
#include "velmar/entrydraw/entry_widths.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/spacing/column_info.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/entry_flags.h"

namespace {

// Drawn-bounds frame kinds of one entry.
enum : int32_t {
    // Tags for the nested frames of DrawEntry. The entry frame encloses the others of the same
    // entry, and the entry-body frame holds dots, stem, heads and accidentals but not lyrics,
    // tuplets or articulations.
    kOneBoundsTuplets = 16,
    kOneBoundsBody = 17,
    kOneBoundsEntryBody = 18,
    kOneBoundsEntry = 19,
    kOneBoundsAccidentals = 25,
    kOneBoundsNoteDots = 26,
    kOneBoundsDots = 27,
    kOneBoundsArticulations = 39,
    kOneBoundsLyrics = 40,
};
// Either bit is enough to put the dots on the lower side, provided that the document option is on
// and the stem points down.
constexpr uint32_t kOneEntryVoice2DotSide = 0x00000100 | 0x10000000;
constexpr uint32_t kOneStaffCollectsTies = 0x0004;
constexpr uint32_t kOneStaffDrawsDots = 0x0008;
constexpr uint32_t kOneStaffTupletsOnTab = 0x0010;
constexpr int32_t kOneTablature = 1;
constexpr int32_t kOneSlashNotation = 2;
constexpr int32_t kOneBeatSlashNotation = 3;
constexpr int32_t kOneQuarter = 1024;
constexpr int32_t kOneWhole = 4096;
// 24 VVPU in 1/64 VVPU (24 * 64); the stems of tablature entries are centred in this width.
constexpr int32_t kOneStaffSpace64 = 1536;
constexpr uint16_t kOneStemAlterTag = 1066;
constexpr uint16_t kOneCustomUpStemTag = 1068;
constexpr int32_t kOneFlagFontKind = 18;
constexpr int32_t kOneDotFontKind = 25;
constexpr int32_t kOneFlagOption = 4;
constexpr int32_t kOneProgressNoteheads = 1;
constexpr int32_t kOneProgressAccidentals = 4;
constexpr int32_t kOneSelectedColorKind = 18;

// Selected notes are drawn in the selection's element colour on the screen
// while element colours are shown; the colour before is put back when the
// scope ends.
class OneSelectionColour {
public:
    // Does nothing without a context, for an unselected note, on output other than the screen or
    // while colours are off; active then stays false and the destructor leaves the colour alone.
    OneSelectionColour(bool selected, bool greyed)
    {
        context = GlobalGState.GetCurrentContext();
        if (!context || !selected || !(GlobalGState.GetOutputKind() & kOutputScreen) || !GetColorDisplay())
            return;
        // Has to be read before SetElementColor replaces it, as it is the value the destructor
        // puts back.
        context->GetColor(&kept);
        active = true;
        SetElementColor(kOneSelectedColorKind, greyed, 0);
    }
    ~OneSelectionColour()
    {
        if (active)
            context->SetColor(kept);
    }
    // Not copyable, since a second object would put the colour back a second time.
    OneSelectionColour(const OneSelectionColour&) = delete;
    OneSelectionColour& operator=(const OneSelectionColour&) = delete;

private:
    EGraphicsContext* context = nullptr;
    COLORREF kept = 0;
    bool active = false;
};

// The rectangle of a point (VVPU) in 1/64 VVPU, grown into the open frame.
ERECT OneMeasurePoint(int32_t x, int32_t y)
{
    // The frame takes y before x and plain VVPU, while the returned rectangle takes x first and is
    // in 1/64 VVPU.
    AddRectToDrawBounds(y, x, y, x);
    return ERECT(x * 64, y * 64, x * 64, y * 64);
}

void OneProgress(int32_t phase, const ViewPosition& position)
{
    // The hook is optional; without one, progress is not reported.
    if (OutputProgressHook)
        OutputProgressHook(phase, position.page, position.systemId, position.staffId, position.measure);
}

// Closes a frame into the enclosing one and answers its rectangle.
ERECT OneEnd(DrawBounds& frame)
{
    // The frame must be closed before its rectangle is read.
    EndDrawBounds(frame, true);
    return frame.GetRect();
}

}  // namespace

// The stem and flags of an entry drawn alone, with its stem alteration.
void DrawUnbeamedStem(const ViewPosition& position, TENTRY& entry, int32_t beamThickness, ERECT* stemRect,
                      ERECT* flagRect)
{
    // Alterations are written into the entry itself, so the editing hook and the stem drawing
    // below see the same altered ends. Beamed entries do not come here; their stems are drawn from
    // the beam lines.
    int16_t words[5] = {};
    const bool altered = (entry.flags & kEntryHasStemAlterations) && entry.entryNumber != 0 &&
                         LoadEntryDetailRecord(kOneStemAlterTag, entry.entryNumber, 0, words, nullptr);
    if (altered) {
        entry.stemTopEnd += words[0];
        entry.stemBottomEnd += words[1];
        // High byte for the up stem, low byte for the down stem, both signed and in whole VVPU:
        // 0x0300 moves the up stem by 3 * 64 = 192 and leaves the down stem.
        entry.upStemX += int32_t(int8_t(uint16_t(words[4]) >> 8)) * 64;
        entry.downStemX += int32_t(int8_t(uint16_t(words[4]) & 0xFF)) * 64;
    }
    // Reported before the duration test, so the tools also learn the stem ends of whole notes, for
    // which no stem is drawn.
    if (GetEditHandleHooks().stems && !GlobalGState.measureOnly && (entry.flags & kEntryIsNote)) {
        const int32_t x64 = (entry.xPos + EntryDrawXOrigin()) * 64;
        GetEditHandleHooks().stems(uint32_t(entry.entryNumber), x64 + entry.upStemX, entry.stemTopEnd,
                                   x64 + entry.downStemX, entry.stemBottomEnd, altered, false);
    }
    // Whole notes and longer leave without touching the two rectangles, which keep what the caller
    // put in.
    if (entry.notatedDuration >= kOneWhole)
        return;
    // The stem belongs to all notes of the entry, so it takes the selection colour just when all
    // of them are selected.
    const OneSelectionColour colour(entry.AreAllNotesSelected(), (entry.layoutFlags & kEntryShownGreyed) != 0);
    RouteDrawUnbeamedStem(position, entry, beamThickness, entry.notatedDuration < kOneQuarter ? kOneFlagOption : 0,
                          stemRect, flagRect);
}

// The dots of a note entry from startX (VVPU); the x right of the last dot
// drawn without offsets.
int32_t DrawEntryDots(const TENTRY& entry, int32_t startX, bool alone, int32_t noteheadWidth, ERECT dotRects[12])
{
    // Without dots, or without a context to draw in, the start position goes back unchanged and no
    // rectangle is written.
    const int32_t dots = CountDurationDots(entry.notatedDuration);
    if (dots <= 0)
        return startX;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return startX;
    const FrameDrawOptions& o = DocFrameDrawOptions;
    const FONTSPEC keptFont = context->fontState.font;
    int32_t x = startX + o.noteheadDotSpace;
    const bool customUp = (entry.flags & kEntryHasStemAlterations) && entry.entryNumber != 0 &&
                          EntryDetailRecordExists(kOneCustomUpStemTag, entry.entryNumber, 0);
    // The flag of an up stem occupies the place where dots would start, so an unbeamed entry
    // shorter than a quarter starts its dots behind the flag. An entry with a custom up stem keeps
    // the normal start.
    if (alone && (entry.flags & kEntryStemUp) && entry.notatedDuration < kOneQuarter && !customUp) {
        // The flag's width depends on the current font, so the flag font is set before measuring.
        SetDrawFontOfKind(kOneFlagFontKind);
        const int32_t flagWidth = RoundHalfAwayToInt32(context->GetCharWidth(GetMusicCharsPrefs().symFlgUp));
        // Replaces the start computed above. Notehead width 28, xPos 100, flag width 20 and flag
        // space 6 give 154.
        x = noteheadWidth + entry.xPos + flagWidth + o.flagDotSpace;
    }
    const int32_t space = RoundHalfAwayToInt32(double(entry.staffSpace) / 64.0);
    // Vertical shift for notes whose dots cannot stay at the note's own height: half a space up by
    // default. With a space of 24 that is 12, for beat slashes 12 + 24 = 36, and for voice-2 dots
    // placed below -12.
    int32_t step = space / 2;
    if (entry.notationKind == kOneSlashNotation)
        step = space / 2;
    else if (entry.notationKind == kOneBeatSlashNotation)
        step = space / 2 + space;
    else if (o.voice2DotsBelow && !(entry.flags & kEntryStemUp) && (entry.flags & kOneEntryVoice2DotSide))
        step = -(space / 2);
    SetDrawFontOfKind(kOneDotFontKind);
    // Notes with their own dot offsets do not change this, so a moved dot does not push the
    // returned position.
    int32_t result = x;
    const int32_t origin = EntryDrawXOrigin();
    const int32_t count = std::clamp<int32_t>(entry.noteCount, 0, kMaxEntryNotes);
    bool havePrevious = false;
    int32_t previousY = 0;
    // Goes from the last note to the first, as each note compares its height with the dots placed
    // just before it.
    for (int32_t i = count - 1; i >= 0; --i) {
        int32_t y = entry.staffRefY + entry.noteY[i];
        if (entry.GetNoteLayoutBits(int16_t(i)) <= 1) {
            if (entry.notationKind == kOneTablature)
                y += step;
            else if (havePrevious && (previousY == y + step || previousY == y - step))
                y -= space / 2;
            else
                y += step;
        } else if (havePrevious && previousY == y) {
            // A note that needs no shift but meets the previous dot at its own height moves a full
            // space down, from 60 to 36 with a space of 24.
            y -= space;
        }
        // Remembered before dotVertOffset is added, so the comparisons above work on plain note
        // heights and are not upset by that offset.
        previousY = y;
        havePrevious = true;
        y += o.dotVertOffset;
        // One colour scope per note, so that within a chord the dots of selected notes alone are
        // coloured.
        const OneSelectionColour colour(entry.IsNoteSelected(int16_t(i)), (entry.layoutFlags & kEntryShownGreyed) != 0);
        DrawBounds noteFrame;
        noteFrame.Begin(kOneBoundsNoteDots);
        DOTOFFSET offset;
        // Bits 16 to 20 of the note word identify the note inside its entry; the offset record is
        // searched by this id and not by the index i.
        const int16_t noteId = int16_t((entry.notes[i].noteWord >> 16) & 0x1F);
        // Where the first and the last dot start, for the dot handles.
        float firstDot = 0.0f;
        float lastDot = 0.0f;
        int32_t dotY = y;
        if ((entry.flags & kEntryHasDotOrTieAlters) && entry.entryNumber != 0 &&
            offset.FindForNote(entry.entryNumber, noteId) >= 0) {
            // Own offsets shift the whole row of dots, and their interspacing takes the place of
            // the document's dot space.
            float dx = float(x + offset.horizPos + origin);
            firstDot = dx;
            dotY = y + offset.vertPos;
            for (int32_t d = 0; d < dots; ++d) {
                lastDot = dx;
                dx = context->DrawCharColored(DocEntryDrawOptions.symDot, dx, float(y + offset.vertPos), true, 0, 0.0f) +
                     float(offset.interspacing);
            }
        } else {
            float dx = float(x + origin);
            firstDot = dx;
            float after = dx;
            for (int32_t d = 0; d < dots; ++d) {
                lastDot = dx;
                after = context->DrawCharColored(DocEntryDrawOptions.symDot, dx, float(y), true, 0, 0.0f);
                // The space is added after each dot but not counted in the result. From x 100,
                // with dots 8 wide and a space of 4, two dots start at 100 and 112 and the right
                // edge is 120.
                dx = after + float(DocEntryDrawOptions.dotSpace);
            }
            // The origin was added for drawing and is taken off again, so the result is in the
            // same terms as startX. The largest value over the notes wins.
            result = std::max(result, RoundHalfAwayToInt32(after) - origin);
        }
        if (GetEditHandleHooks().dots && !GlobalGState.measureOnly)
            GetEditHandleHooks().dots(uint32_t(entry.entryNumber), entry.notes[i], dots,
                                      RoundHalfAwayToInt32(double(firstDot)), RoundHalfAwayToInt32(double(lastDot)),
                                      dotY);
        dotRects[i] = OneEnd(noteFrame);
    }
    SetDrawFont(keptFont);
    return result;
}

// Draws or measures one entry, either as a unit by itself (alone) or as a member of a group whose
// stems, beams and report the caller handles. Returns the note count, or 0 if the entry is missing
// or took the hidden path. The entry pointer is fetched again after calls that work on the frame
// by index.
int16_t EntryDrawCtx::DrawEntry(int32_t index, bool alone, uint16_t drawFlags, const ViewPosition& position,
                                const TIMESIG& timeSig, const KeySpec& keySpec, GlyphWidthCache& cache,
                                const BeamGroup* group, float sizePercent, EntryBoundsSet* entryBounds)
{
    TGRAF& frame = GetCurrentFrame();
    TENTRY* entry = frame.GetEntry(index);
    if (!entry)
        return 0;
    const bool store = !(drawFlags & kEntryDrawNoStore);
    const bool drawing = (GetDrawFlags() & kGlobalDrawEntries) != 0;
    if (alone) {
        // An entry drawn alone finds its own stem ends and direction here; for a group member
        // DrawGroupEntries has already set the direction.
        if (entry->CalcStemEnds())
            entry->flags |= kEntryStemUp;
        else
            entry->flags &= ~kEntryStemUp;
        entry->layoutFlags = uint16_t(entry->layoutFlags & ~kEntryDrawnInGroup);
    } else {
        entry->layoutFlags = uint16_t(entry->layoutFlags | kEntryDrawnInGroup);
    }
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // Callers that want no rectangles pass null; the local set then takes them, so the code below
    // can write to out without testing.
    EntryBoundsSet local;
    EntryBoundsSet& out = entryBounds ? *entryBounds : local;
    // The drawing's report of the entry drawn alone or hidden.
    auto describe = [&](const ERECT& notesRect, const ERECT& stemRect, const ERECT& flagRect, const ERECT& dotsRect,
                        const ERECT& accRect, uint32_t objectId) {
        EntryDrawReport r;
        r.system = systemId;
        // Staff and measure of the view position win if they are set; 0 falls back to the values
        // of the drawing context.
        r.staff = position.staffId != 0 ? position.staffId : staffId;
        r.measure = position.measure != 0 ? position.measure : measure;
        r.layer = currentLayer;
        r.entryIndex = index;
        r.entryNumber = entry->entryNumber;
        // 4 marks an entry short enough for a flag, 0 an entry without one; group members use 1 to
        // 3.
        r.positionKind = entry->notatedDuration < kOneQuarter ? 4 : 0;
        // For an entry drawn alone or hidden the entry rectangle is the notehead rectangle,
        // without the stem.
        r.entryRect = notesRect;
        r.notesRect = notesRect;
        r.stemRect = stemRect;
        r.flagRect = flagRect;
        r.dotsRect = dotsRect;
        r.accidentalsRect = accRect;
        r.stemUp = (entry->flags & kEntryStemUp) != 0;
        r.percent = sizePercent;
        r.middleY = entry->middleY;
        r.refLineOffset = entry->refLineOffset;
        r.firstOfSystem = frame.EntryBeginsSystem(systemId, position.firstMeasure ? position.firstMeasure : measure,
                                                  index);
        r.hidden = !(entry->layoutFlags & kEntryShown);
        r.displayObjectId = objectId;
        r.noteCount = entry->noteCount;
        return r;
    };

    // Short path: neither shown nor greyed.
    if (!(entry->layoutFlags & (kEntryShown | kEntryShownGreyed)) && !(drawFlags & kEntryDrawHiddenInFull)) {
        // A hidden entry can still launch visible voice-2 entries. Inside a group DrawGroupEntries
        // does this, so here it is limited to entries drawn alone.
        if (alone && (entry->flags & kEntryLaunchesVoice2)) {
            DrawLaunchedVoice2(index, drawFlags, position, keySpec, timeSig, cache);
            entry = frame.GetEntry(index);
        }
        if (drawing)
            entry->CalcNoteheadPositions();
        DrawBounds point;
        point.Begin(kOneBoundsBody);
        // A hidden entry has no extent of its own, so one point at its x and first note stands for
        // heads, stem and entry alike.
        const ERECT notesRect = OneMeasurePoint(entry->xPos + EntryDrawXOrigin(), entry->staffRefY + entry->noteY[0]);
        EndDrawBounds(point, true);
        // Each note gets the same point, so code that reads a rectangle per note finds a position
        // even for a hidden entry.
        for (ERECT& r : out.noteheads)
            r = notesRect;
        // Everything the report says is known once the point is measured, so
        // the articulation and lyric drawers get it.
        const bool reports = !(entry->layoutFlags & kEntryNoReportHidden);
        std::optional<EntryDrawReport> drawn;
        std::optional<ENTREPORT> entryReport;
        // The marker is closed again within this block; the report keeps its object id.
        if (reports) {
            StObjectMarker marker(kObjectMarkerEntry, uint32_t(0));
            drawn = describe(notesRect, notesRect, ERECT(), ERECT(), ERECT(), marker.GetObjectId());
            entryReport = MakeEntryReport(*entry, *drawn, &out);
        }
        // Stays null for entries that suppress their hidden report; articulations and lyrics are
        // still drawn then.
        ENTREPORT* reportArg = entryReport ? &*entryReport : nullptr;
        const FONTSPEC keptFont = context ? context->fontState.font : FONTSPEC{0, 0, 0};
        {
            DrawBounds whole;
            whole.Begin(kOneBoundsEntry);
            DrawBounds artic;
            artic.Begin(kOneBoundsArticulations);
            if (drawFlags & kEntryDrawArticulations)
                RouteDrawArticulations(position, *entry, notesRect, &out, reportArg);
            out.articulationBounds = OneEnd(artic);
            DrawBounds lyrics;
            lyrics.Begin(kOneBoundsLyrics);
            if (drawFlags & kEntryDrawLyrics)
                RouteDrawLyrics(*this, index, drawFlags, position, &out, reportArg);
            out.lyricBounds = OneEnd(lyrics);
            EndDrawBounds(whole, true);
        }
        // Delivered after articulations and lyrics, which both received the report. Both optionals
        // are filled together, so testing one is enough.
        if (drawn)
            RouteDeliverEntryReport(*this, *drawn, *entryReport, store);
        out.notehead = notesRect;
        out.noteheadsDrawn = notesRect;
        if (context)
            SetDrawFont(keptFont);
        return 0;
    }

    // Full path.
    COLORREF keptColour = 0;
    // Kept before greying changes the colour; put back at the very end of the method.
    if (context)
        context->GetColor(&keptColour);
    const bool greyed = (entry->layoutFlags & kEntryShownGreyed) != 0;
    if (greyed && context)
        context->SetColor(LightenColor(keptColour, kEntryDrawInactiveLighten));
    const int32_t noteheadWidth = context ? RoundHalfAwayToInt32(context->GetCachedSymbolWidth()) : 0;
    const FONTSPEC keptFont = context ? context->fontState.font : FONTSPEC{0, 0, 0};
    DrawBounds whole;
    // Opened before lyrics and tuplets, so the entry frame includes them.
    whole.Begin(kOneBoundsEntry);
    if (drawing)
        entry->CalcNoteheadPositions();
    if (drawFlags & kEntryDrawLyrics) {
        // Lyrics come before anything of the entry is measured: no report yet.
        DrawBounds lyrics;
        lyrics.Begin(kOneBoundsLyrics);
        RouteDrawLyrics(*this, index, drawFlags, position, entryBounds, nullptr);
        out.lyricBounds = OneEnd(lyrics);
        entry = frame.GetEntry(index);
    }
    // Tuplets are drawn only in a drawing pass and for entries that are not greyed. Tablature
    // needs the staff's permission as well, and the caller can switch tuplets off.
    if (drawing && (entry->flags & kEntryStartsTuplet) && !greyed &&
        (entry->notationKind != kOneTablature || (entry->staffFlags & kOneStaffTupletsOnTab)) &&
        !(drawFlags & kEntryDrawNoTuplets)) {
        DrawBounds tuplets;
        tuplets.Begin(kOneBoundsTuplets);
        DrawEntryTuplets(noteheadWidth, index, group, store);
        EndDrawBounds(tuplets, true);
        entry = frame.GetEntry(index);
    }
    // Lyrics and tuplets may have changed the font, and the notes need the one found on entry.
    if (context)
        SetDrawFont(keptFont);
    // Group members go without a marker here, because DrawGroupEntries holds one around the whole
    // entry.
    std::optional<StObjectMarker> marker;
    if (alone)
        marker.emplace(kObjectMarkerEntry, uint32_t(0));

    DrawBounds body;
    body.Begin(kOneBoundsEntryBody);
    ERECT notesRect;
    ERECT bodyRect;
    ERECT dotsRect;
    ERECT accRect;
    ERECT stemRect;
    ERECT flagRect;
    const bool note = (entry->flags & kEntryIsNote) != 0;
    if (note && drawing) {
        if (entry->notationKind == kOneTablature) {
            // Centres the stem line in the 24 VVPU space. A line width of 128 gives (128 + 1536) /
            // 2 = 832 and (1536 - 128) / 2 = 704, which lie 128 apart around the middle at 768.
            entry->upStemX = (DocStemBeamOptions.stemLineWidth + kOneStaffSpace64) / 2;
            entry->downStemX = (kOneStaffSpace64 - DocStemBeamOptions.stemLineWidth) / 2;
        }
        // Added before any stem is drawn, so DrawUnbeamedStem below and the group's stem drawing
        // afterwards both see the adjusted offsets.
        entry->upStemX += entry->stemAdjustUp;
        entry->downStemX += entry->stemAdjustDown;
        if (entry->staffFlags & kOneStaffDrawsDots) {
            DrawBounds dots;
            dots.Begin(kOneBoundsDots);
            // 0 means that no separate dot start was set; the dots then begin at the right edge of
            // the noteheads.
            const int32_t start = entry->dotStartX != 0 ? entry->dotStartX : entry->noteheadRight;
            DrawEntryDots(*entry, start, alone, noteheadWidth, out.dots);
            dotsRect = OneEnd(dots);
        }
        DrawBounds stemAndHeads;
        stemAndHeads.Begin(kOneBoundsBody);
        // The stem of a group member is left to DrawGroupEntries, so the body frame then holds the
        // noteheads alone.
        if (alone) {
            int32_t thickness = RoundHalfAwayToInt32(double(DocStemBeamOptions.beamThickness) * EntrySizeRatio());
            if (group) {
                const BeamLine& line = (entry->flags & kEntryStemUp) ? group->upBeam : group->downBeam;
                if (line.width >= 0)
                    thickness = line.width;
            }
            DrawUnbeamedStem(position, *entry, thickness, &stemRect, &flagRect);
        }
        OneProgress(kOneProgressNoteheads, position);
        // Ties are collected if the caller asks for it, the staff allows it and the entry is not
        // greyed.
        const bool collectTies = (drawFlags & kEntryDrawCollectTies) && (entry->staffFlags & kOneStaffCollectsTies) &&
                                 !greyed;
        // The returned left edge is where the accidentals start from, so the noteheads have to be
        // drawn first.
        const int32_t left = RouteDrawEntryNoteheads(*this, index, position, collectTies, keySpec, out.noteheads, &notesRect);
        entry = frame.GetEntry(index);
        // Closed before the accidentals begin, which keeps them out of bodyRect and so out of the
        // bounds stored on the entry.
        bodyRect = OneEnd(stemAndHeads);
        DrawBounds accidentals;
        accidentals.Begin(kOneBoundsAccidentals);
        const int32_t kind = entry->notationKind;
        // Other notation kinds and percussion staves draw no accidentals; the frame is still
        // opened and closed, so accRect is set in either case.
        if ((kind == 0 || kind == 4 || kind == 5) && !IsPercussionStaffMode()) {
            OneProgress(kOneProgressAccidentals, position);
            RouteDrawAccidentals(*this, index, left, noteheadWidth, out.accidentals, keySpec);
            entry = frame.GetEntry(index);
        }
        accRect = OneEnd(accidentals);
    } else if (!note && drawing) {
        DrawBounds rest;
        rest.Begin(kOneBoundsBody);
        // The rest is placed at the height of its first note slot, the one
        // FrameMoveRestClearOfBeam changes for rests in a beamed group.
        RouteDrawRestEntry(*entry, entry->staffRefY + entry->noteY[0]);
        notesRect = bodyRect = OneEnd(rest);
    } else {
        // In a measuring pass the entry, note or rest, counts as a single point.
        DrawBounds point;
        point.Begin(kOneBoundsBody);
        notesRect = OneMeasurePoint(entry->xPos + EntryDrawXOrigin(), entry->staffRefY + entry->noteY[0]);
        EndDrawBounds(point, true);
        bodyRect = notesRect;
    }
    out.whole = OneEnd(body);
    // The id is read while the marker is open. The marker is closed before voice-2 entries are
    // drawn, so they do not end up inside this entry's marker.
    const uint32_t objectId = marker ? marker->GetObjectId() : 0;
    marker.reset();
    // The up-stem argument is false for every group member; the group sends its own stem report
    // once the stem is drawn.
    CallEntryDrawnHook(entry->entryNumber, notesRect, stemRect, alone && (entry->flags & kEntryStemUp), flagRect);
    if (alone && (entry->flags & kEntryLaunchesVoice2)) {
        DrawLaunchedVoice2(index, drawFlags, position, keySpec, timeSig, cache);
        entry = frame.GetEntry(index);
    }
    // An entry drawn alone has its report once its body is measured; a group
    // member's report is the group drawing's.
    std::optional<EntryDrawReport> drawn;
    std::optional<ENTREPORT> entryReport;
    if (alone) {
        // The report needs the rectangles of heads, stem, flag, dots and accidentals, so it cannot
        // be made before the body frame is closed.
        drawn = describe(notesRect, stemRect, flagRect, dotsRect, accRect, objectId);
        entryReport = MakeEntryReport(*entry, *drawn, &out);
    }
    {
        DrawBounds artic;
        artic.Begin(kOneBoundsArticulations);
        // A group member arrives here with this flag removed and gets its articulations from the
        // group, after its stem.
        if (drawFlags & kEntryDrawArticulations)
            RouteDrawArticulations(position, *entry, bodyRect, entryBounds, entryReport ? &*entryReport : nullptr);
        out.articulationBounds = OneEnd(artic);
    }
    EndDrawBounds(whole, true);
    if (drawn)
        RouteDeliverEntryReport(*this, *drawn, *entryReport, store);

    out.notehead = notesRect;
    out.noteheadsDrawn = bodyRect;
    out.accidentalBounds = accRect;
    out.dotBounds = dotsRect;
    // DrawGroupEntries later unites these bounds with the stem of a beamed entry, so they have to
    // be stored before this method returns.
    entry->bounds[0] = bodyRect.left;
    entry->bounds[1] = bodyRect.top;
    entry->bounds[2] = bodyRect.right;
    entry->bounds[3] = bodyRect.bottom;
    // Undoes the lightening of a greyed entry, so the next entry does not start from an already
    // lightened colour.
    if (context)
        context->SetColor(keptColour);
    return entry->noteCount;
}
