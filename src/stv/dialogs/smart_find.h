// Smart Find: looks through a region of the score for passages with the
// rhythm of a pattern passage, one occurrence per press, shows each as the
// selection, and paints the pattern's articulations onto it.
#pragma once

#include <cstdint>
#include <vector>

#include "stv/dialogs/smart_find_match.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_point.h"
#include "resources/resource_ids.h"

struct BUSYPROGRESS;

constexpr UINT kSmartFindDialogId = 50049;
constexpr int kSmartFindEndMessage = 63530;
constexpr int32_t kSmartFindPaintUndoText = 5290;
// The Edit menu's way to the dialog.
constexpr uint32_t kCommandSmartFind = ID_EDIT_SMART_FIND;

enum : int {
    kSmartFindCopyEntryShapes = 50050,
    kSmartFindCopyArticulations = 50051,
    kSmartFindCopyMeasureShapes = 50052,
    kSmartFindCopyExpressions = 50054,
    kSmartFindReplace = 50055,
    kSmartFindFind = 50056,
    kSmartFindFindNext = 50057,
    kSmartFindPaint = 50058,
    kSmartFindClose = 50060,
};

// The option word kept while the program runs: one bit per check box.
enum : uint32_t {
    kSmartFindOptionEntryShapes = 0x1,
    kSmartFindOptionArticulations = 0x2,
    kSmartFindOptionMeasureShapes = 0x4,
    kSmartFindOptionExpressions = 0x10,
    kSmartFindOptionReplace = 0x100,
};
extern uint32_t SmartFindOptions;

// The entries of one staff passage, in order, each with its place in the
// score and its notated duration.
struct SmartFindEntryList {
    std::vector<SmartFindEntry> entries;
    std::vector<STVMUSICPOINT> points;
    std::vector<int32_t> notated;
    void Reset();
    int32_t Count() const { return int32_t(entries.size()); }
};

// The entries of one layer of the region's staff, measure by measure within
// the region's bounds; an empty measure gives one rest as long as the
// measure. False for a region over several staves, a slot without a staff,
// or a user break (`progress` may be null).
bool BuildSmartFindEntryList(const EREGION& region, int16_t layer, BUSYPROGRESS* progress, SmartFindEntryList* list);

// The search through the region and its cursor (slot, layer, index), kept
// between presses so that each continues after the last occurrence.
class SmartFindSearch {
public:
    enum Outcome { kFound, kNotFound, kBrokeOff };

    // Takes the pattern from `pattern` in `layer`; the cursor at the start.
    void Start(const EREGION& pattern, const EREGION& search, int16_t layer);
    // The next occurrence from the cursor on.
    Outcome Next(BUSYPROGRESS* progress);

    bool IsExhausted() const { return exhausted; }
    const EREGION& GetFoundRegion() const { return found; }
    int32_t GetFoundStartIndex() const { return foundStart; }
    const SmartFindEntryList& GetPattern() const { return pattern; }
    const SmartFindEntryList& GetCandidates() const { return candidates; }
    int16_t GetResumeSlot() const { return resumeSlot; }
    int16_t GetResumeLayer() const { return resumeLayer; }
    int32_t GetResumeIndex() const { return resumeIndex; }
    const EREGION& GetPatternRegion() const { return patternRegion; }

private:
    bool Advance();
    void NextLayer();
    void NextSlot();

    EREGION patternRegion;
    EREGION searchRegion;
    EREGION found;
    SmartFindEntryList pattern;
    SmartFindEntryList candidates;
    int16_t cachedSlot = -1;
    int16_t cachedLayer = -1;
    int16_t resumeSlot = 0;
    int16_t resumeLayer = 0;
    int32_t resumeIndex = 0;
    int32_t foundStart = -1;
    bool exhausted = false;
};

// Paints the pattern onto the occurrence last found, as one undoable edit,
// with the markings the option bits choose: articulations of each pattern
// group's head onto the head of the matching group; note-attached smart
// shapes whose two ends are both group heads, rebuilt between the matching
// heads; measure-attached smart shapes and measure expressions lying in the
// pattern, at the same distance from the occurrence's start. With the
// replace bit the occurrence's own markings of the chosen kinds go first.
// False when nothing was found or nothing changed.
bool PaintSmartFindOccurrence(const SmartFindSearch& search, uint32_t options);

// Copies the measure expressions of the pattern's staff lying in the
// pattern region to the same distance from the found region's start, onto
// the staff of its start slot. The number copied.
int32_t CopySmartFindExpressions(const EREGION& pattern, const EREGION& found);
// Deletes the measure expressions of the region's start staff lying in it.
// The number deleted.
int32_t DeleteRegionMeasureExpressions(const EREGION& region);

class CSmartFindDlg : public SCStavioDialog {
public:
    CSmartFindDlg(const EREGION& pattern, const EREGION& search, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnCancel() override;
    const SmartFindSearch& GetSearch() const { return m_search; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Find();
    void ShowFound();
    void Paint();

    EREGION m_pattern;
    EREGION m_searchRegion;
    SmartFindSearch m_search;
    uint8_t m_options[5] = {};
    bool m_painted = false;
};

// Opens the dialog with the current selection as the pattern and the whole
// score as the region to search; false without a selection.
bool RunSmartFind();
// Whether there is a selection to take as the pattern.
bool CanRunSmartFind();
