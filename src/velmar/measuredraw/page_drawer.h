// PageDrawer: lays out one page at a time (which staff systems it holds and
// which measures each system holds, saved in the page specs, staff system
// specs and split-measure records) and, when asked, draws it. The same call
// serves the layout pass (drawing off), the music view (clipped to the area
// repainted) and printing and export (the whole page). It works on a tracker
// list: laying a page out fills the list that later answers which staff and
// measure lie under a point.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "velmar/reports/staff_tracker.h"
#include "velmar/layout/iulist.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/split_measure_rec.h"
#include "velmar/measuredraw/draw_barline.h"
#include "velmar/measuredraw/measure_draw_options.h"
#include "velmar/records/timesig.h"
#include "velmar/util/erect.h"
#include "win32/wintypes.h"

struct MSPEC;
struct FillGroup;
class LayoutGroups;
class StartClefs;
class GState;
struct ViewPosition;

// Layout modes.
enum : int16_t {
    kLayoutModeDraw = 0,    // normal drawing: systems drawn, the list's systems rebuilt
    kLayoutModeKeep = 1,    // layout pass: a system with measures and a stretch keeps them
    kLayoutModeRefill = 2,  // layout pass refilling every system
};

// Measure flags handed to the staff trackers.
enum : uint16_t {
    kMeasSplitAtEnd = 0x0001,
    kMeasContinuedIsEnd = 0x0002,
    kMeasContinued = 0x0004,
    kMeasFirstOfSystem = 0x0100,
    kMeasBeforeEnd = 0x0200,
    kMeasLastOfSystem = 0x0400,
    kMeasVisible = 0x0800,
    kMeasSharedFrame = 0x0080,        // the staff measure's frame is owned by another measure
    kMeasMarkedForCounting = 0x1000,  // drawn in counting mode
};

// Undo ids of the edits a page drawing opens.
constexpr int32_t kUndoRelayoutPage = 5709;
constexpr int32_t kUndoLayoutPage = 5710;

// The drawing-option mask; 0xA617 when the program starts and around export
// and printing. Set answers the previous mask.
constexpr uint16_t kDefaultDrawFlags = 0xA617;
uint16_t GetDrawFlags();
uint16_t SetDrawFlags(uint16_t flags);

// The document's spacing and courtesy switches that system layout reads.
struct SystemSignatureOptions {
    int32_t keySpaceAtStart = 0;      // extra space when a key signature shows at a system start
    int32_t timeSpaceWithoutKey = 0;  // before a start time signature without a key signature
    int32_t timeSpaceAfterKey = 0;    // between a key signature and a time signature
    bool openingBarlineSingleStaff = false;
    bool openingBarlineSeveralStaves = true;
    // Off: an opening barline of the default kind is a plain line, as a
    // score opens; on, it repeats the previous measure's closing barline
    // (and the piece's first system opens with none).
    bool leftBarlineFromPrevious = false;
    bool courtesyKeys = true;
    bool courtesyTimes = true;
};
SystemSignatureOptions& GetSystemSignatureOptions();

struct PageRange {
    int16_t first = 1;
    int16_t last = 1;
};

// A page a layout pass (keep or refill mode) has just laid out, in keep
// mode with undo recording off or with none of its systems' staves changed
// by its layout: where it started and where the next page starts. A
// keep-mode pass over such a page saves every record as it stands and comes
// to the same end, so the next page's layout can start from here instead of
// laying it out again (see PageDrawer::FindPageStart).
struct KeptPageLayout {
    int16_t page = 0;  // 0: none
    int16_t firstSystem = 0;
    int16_t firstMeasure = 0;
    int16_t nextSystem = 0;
    int16_t nextMeasure = 0;
    int32_t templateFlag = 0;  // the staff list new systems were given
    // Whether the staff restores ran while the page was laid out. Then the
    // system after the page's last, when one was tried there and found not
    // to fit (triedSystem, at triedY), is what a keep-mode pass over the page
    // may still store something for: its restores may save its staff list.
    bool restores = false;
    // Laid out in keep mode with undo recording off (the staff restores not
    // run).
    bool unrecordedKeep = false;
    // No system the page fitted had its staves changed by the restores or
    // its staff list made when it was saved.
    bool settled = false;
    int16_t triedSystem = 0;  // 0: none was tried
    int32_t triedY = 0;
};

struct PageSummary {
    int16_t firstSystem = 0;
    int16_t lastSystem = 0;
    int32_t spaceLeft = 0;  // VVPU below the last system
};

struct SystemSignatureWalk;

// The measures (and, for a multimeasure rest, its width and end) that one
// item of a system covers.
// A measure's spec and the one before it as loaded, for the signature
// passes: both given, or `before` null (then both are loaded). Given
// `before`, the measure is after 1 and nothing is stored since the loads.
struct LoadedMeasureSpecs {
    const MSPEC* measure = nullptr;
    const MSPEC* before = nullptr;
    // A fill's passes over the measures of one system, one after another:
    // what each staff showed at the measure the last pass took, which is the
    // signature before for the next (nothing is stored between the passes).
    SystemSignatureWalk* walk = nullptr;
};

// The key and time signature each staff of a system (by its place in the
// system's staff infos) shows at one measure, as the signature passes found
// them; keyKnown (timeKnown) false for a staff the pass did not look at.
struct SystemSignatureWalk {
    struct Staff {
        bool keyKnown = false;
        bool timeKnown = false;
        int16_t key = 0;
        TIMESIG time;
    };
    int16_t keyMeasure = 0;
    int16_t timeMeasure = 0;
    std::vector<Staff> staves;
};

struct SystemMeasureItem {
    int16_t measure = 0;
    int32_t next = 0;    // the measure after the item: 32768 after the last a score can have
    int32_t width = 0;   // stored width of the measure or the rest
};
// The item that starts at the measure: a multimeasure rest when one starts
// there (an end not after its start counts as one measure), else the measure.
SystemMeasureItem GetSystemMeasureItem(int16_t measure, int16_t storedWidth);

// Told of every measure that a drawing page drawer places (printing shows
// its progress by it); null: nobody. Set answers the previous hook.
using MeasureDrawnHook = void (*)(int16_t measure);
MeasureDrawnHook SetMeasureDrawnHook(MeasureDrawnHook hook);
void TellMeasureDrawn(int16_t measure);

// Rounds half away from zero.
int32_t RoundHalfAway(double value);

class PageDrawer {
public:
    explicit PageDrawer(IMTREPORTLIST& trackers) : list(trackers) {}

    // ---- Pages ----
    bool DrawPage(int16_t page, int32_t templateFlag, const ERECT* target, bool draw, int16_t mode,
                  const PageRange* range, bool setYBase);
    bool FindPageStart(int16_t page, int16_t* system, int16_t* measure, int32_t templateFlag, PageSummary* summary,
                       const PageRange* range, bool setYBase);
    bool LayoutPage(int16_t page, int16_t* system, int16_t* measure, int32_t templateFlag, const ERECT* target,
                    bool draw, int16_t mode, PageSummary* summary, const PageRange* range, bool setYBase);
    bool SetupPage(int16_t page, int16_t* system, int16_t measure, const ERECT* target, bool draw, ERECT* pageRect,
                   ERECT* marginRect, const PageRange* range, bool setYBase);
    void DrawPageEdges(const ERECT& pageRect);
    void DrawPaper(const ERECT& pageRect);
    void DrawPageItems(const ERECT& pageRect, const ERECT& marginRect);
    // The ossias placed on `page` (numbered as the document stores pages),
    // each at the page rectangle's origin plus its offsets, with a report.
    // Hidden ones only on screen.
    void DrawPageOssias(int16_t page, const ERECT& pageRect);

    // ---- Systems ----
    bool LayoutSystem(StaffSystemInfo& element, int16_t system, int16_t* measure, int32_t y, int32_t* nextY,
                      const ERECT& marginRect, ERECT* systemRect, int32_t templateFlag, int16_t mode,
                      bool firstOnPage);
    bool FillSystem(StaffSystemInfo& element, int16_t first, int16_t givenEnd, int32_t left, int32_t right,
                    bool firstOnPage);
    void DrawSystemFrame(const StaffSystemInfo& element, const ERECT& systemRect);
    bool DrawSystems(StaffSystemInfo& element, bool draw, bool firstOnPage);
    int32_t DrawSystemStartBarline(const StaffSystemInfo& element, int32_t x, int16_t first, bool draw);
    bool GetSystemEndCourtesy(const StaffSystemInfo& element, int16_t measure, int16_t next, const MSPEC& spec,
                              int16_t end, int16_t splitEnd, bool* keyCourtesy, bool* timeCourtesy);

    // ---- The measure drawing routines a system is measured with ----
    // Each answers x after what it drew (or, with draw off, measured).
    int32_t DrawSystemClefs(const StaffSystemInfo& element, int16_t measure, int32_t top, int32_t x, bool draw,
                            bool firstOnPage);
    // The signature passes load the measure's spec and the one before it;
    // a caller that holds both as loaded may hand them in.
    int32_t DrawSystemKeySigs(const StaffSystemInfo& element, int16_t measure, int32_t top, int32_t x, bool draw,
                              bool startOfSystem, bool* keyDrawn, bool firstOnPage,
                              const LoadedMeasureSpecs& loaded = {});
    int32_t DrawSystemTimeSigs(const StaffSystemInfo& element, int16_t measure, int32_t top, int32_t x, bool draw,
                               bool startOfSystem, bool* timeDrawn, const LoadedMeasureSpecs& loaded = {});
    // Draws (draw) or measures the barlines that end the measure on every
    // staff of the system, through staff groups where they say so; top is
    // the system's top, x the barline's position (VVPU), towardLeft puts the
    // barline left of x. Answers the largest width (VVPU); 0 with barlines
    // off. `loaded`, when it is the measure's spec, is taken as stored.
    int32_t DrawSystemBarlines(const StaffSystemInfo& element, int16_t measure, int32_t top, int32_t x,
                               bool towardLeft, bool endsSystem, bool draw, const MSPEC* loaded = nullptr);

    // Draws (flags 0x1) or measures the repeat signs at one barline on every
    // shown staff that shows repeat signs and has a screen tracker for the
    // forward measure (through staff groups whose barlines run through
    // them; each drawn sign reported to the tracker): the forward sign of
    // forwardMeasure from x rightwards, the backward sign of backwardMeasure
    // ending at x + backwardOffset (VVPU). Flags 0x2: the forward measure
    // starts the system; 0x4: the backward measure ends it. A split measure
    // (split, its piece's start and end) shows each sign on its own piece.
    // Answers the forward sign's width with its dots; backwardWidth (may be
    // null) gets the backward one's.
    int32_t DrawRepeatBars(const StaffSystemInfo& element, int16_t forwardMeasure, int16_t backwardMeasure,
                           int32_t top, int32_t x, int32_t backwardOffset, uint16_t flags, bool split,
                           int32_t pieceStart, int32_t pieceEnd, int32_t* backwardWidth);

    // ---- One measure of a system, staff by staff (page_drawer_measures.cpp) ----
    // Draws (draw) or only lays out the measure at measureX on every staff
    // of the system set with SetMeasureSystem; answers the x where the next
    // measure starts. hStretch is the system's stretch (percent); a split
    // piece draws [pieceStart, pieceEnd) of the measure's stored width.
    int32_t DrawSystemMeasures(const ViewPosition& position, int32_t systemY, int32_t measureX, const MSPEC& mspec,
                               float hStretch, bool draw, bool splitPiece, int32_t pieceStart, int32_t pieceEnd,
                               bool checkMultiRest, const MeasureDrawOptions& options);
    int32_t DrawSystemMeasuresDefault(const ViewPosition& position, int32_t systemY, int32_t measureX,
                                      const MSPEC& mspec, float hStretch, bool draw, bool splitPiece,
                                      int32_t pieceStart, int32_t pieceEnd, bool checkMultiRest);
    // The system whose measures DrawSystemMeasures draws (DrawSystems sets
    // it while it walks a system); without one only the result is computed.
    void SetMeasureSystem(const StaffSystemInfo* system) { measureSystem = system; }

    // The page this drawer's DrawPage is to follow, as the drawer of that
    // page left it (KeptPage), for a run of pages laid out one after another.
    void SetPageBefore(const KeptPageLayout& before) { pageBefore = before; }
    // What the last DrawPage laid out in keep or refill mode (see
    // KeptPageLayout); page 0 when it laid out otherwise.
    const KeptPageLayout& KeptPage() const { return keptPage; }
    // The groups of a run of pages laid out without drawing, for every fill
    // of this drawer (null: each fill loads them).
    void SetLayoutGroups(LayoutGroups* groups) { layoutGroups = groups; }

    // ---- The continuous views' endless system (page_drawer_scroll.cpp) ----
    // Draws (draw) or only measures the single system of a continuous view
    // from `first` on this drawer's tracker list, through this drawer's
    // system drawing routines. Always true.
    bool DrawScrollSystem(int16_t first, const RECT* update, bool draw, uint16_t staffListId, float percent);

private:
    IMTREPORTLIST& list;
    const StaffSystemInfo* measureSystem = nullptr;
    KeptPageLayout pageBefore;
    KeptPageLayout keptPage;
    // Set while FillSystem measures a system: the groups it measures against.
    std::vector<FillGroup>* fillGroups = nullptr;
    LayoutGroups* layoutGroups = nullptr;
    // Set while FillSystem measures the start of a system, from its clef pass
    // to the end of its key pass there: the clefs the clef pass found.
    StartClefs* startClefs = nullptr;
    // Set while LayoutPage lays out a page's systems: the page view's staff
    // list as the first staff restore of the page loaded it (empty until
    // then). No system's layout writes that list (a system saves its own).
    std::optional<IULIST>* pageViewList = nullptr;
    // The element of the system laid out before the one being laid out in
    // a layout pass (not drawing), whose staves' plain specs the next
    // system's load takes (a layout writes no staff record); null for none.
    const StaffSystemInfo* systemBefore = nullptr;
    // Set by LayoutSystem when a system that fits its page had its staves
    // changed by the staff restores or its list made by its save.
    bool stavesChanged = false;
    // The system the last LayoutPage tried and found not to fit, and the y it
    // was tried at; 0 when its systems ended otherwise.
    int16_t triedSystem = 0;
    int32_t triedY = 0;
    // Set while FindPageStart has LayoutPage take up a page at the system
    // that did not fit it (the systems before it are as the page's own
    // layout left them): that page and where to start.
    const KeptPageLayout* resumeAt = nullptr;
};

struct PageOssiaAssign;
class Page_Att_Ossia_Object;
// One page ossia drawn from the page's origin (the page rectangle of the
// page it shows on) under its object marker, its report keyed by the
// page key and incidence and bounded by what was drawn.
void DrawPageOssiaAssignment(const PageOssiaAssign& assign, int16_t pageKey, int16_t incidence,
                             const ERECT& pageRect, Page_Att_Ossia_Object* report);

// The top of a system's frame: the system's top raised by its top margin at
// the system's reduction (unscaled when the spec has no reduction yet).
int32_t SystemFrameTop(const ERECT& systemRect, const struct StaffSystemSpec& spec);

// Widths in VVPU of a forward repeat at the first measure and a backward
// repeat at the second (lines, space and half a dot); 0 when not shown in
// that part of the measure. kindFlags: 0x2 the forward measure starts its
// system, 0x4 the backward measure ends it (neither then meets a neighbour
// back to back). The dots are measured at the larger of the current font
// scaling and staffPercent (a system's largest individual staff size, 0 for
// none). `loaded` is taken as the stored spec of whichever of the two
// measures it is the spec of (null: both loaded). The signs are built in
// repeat_bars.cpp.
void GetRepeatSignWidths(int16_t forwardMeasure, int16_t backwardMeasure, uint16_t kindFlags, bool continued,
                         int32_t partStart, int32_t partEnd, int32_t* forwardWidth, int32_t* backwardWidth,
                         int32_t staffPercent = 0, const MSPEC* loaded = nullptr);

