// Test File Integrity: checks the current document's record database after
// loading or on command and repairs what it finds: frame holders outside the
// document, frames no holder references, entries that are not valid or that
// no frame reaches, broken entry chains and frame ranges, details of missing
// entries, measure expression assignments without an expression, shared clef
// lists and staff lists without staves. It always works on the score's
// records and restores the part that was shown.
//
// With showProgress the run shows the progress dialog, whose buttons stop it
// at the next poll; the report goes to the display the application installs
// (logged when none is).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class VELMARFILE;

enum : int32_t {
    OD_STAT_CONTINUE = 0,
    OD_STAT_CANCELLED = 1,
    OD_STAT_ERRORS_FOUND = 3,
};

constexpr int32_t kIntegrityUndoId = IDS_INTEGRITY_UNDO;

// Status strings of the passes, shown in the progress dialog.
enum : int {
    kCheckStavesStatus = 7974,
    kCheckFrameHoldersStatus = 7975,
    kCheckFramesStatus = 7976,
    kCheckEntriesStatus = 7977,
    kCheckSmartShapesStatus = 7978,
    kRepairEntryChainsStatus = 7981,
    kRepairFramesStatus = 7982,
    kCheckEntryDetailsStatus = 7983,
    kRepairInstListsStatus = 7338,
    kIntegrityStartStatus = 7339,
    kFixSharedClefListsStatus = 7347,
};

// Marks by entry number. Damaged documents may carry numbers near the top of
// the range, so only the marked numbers take room.
class EntryMarks {
public:
    void Set(int32_t entry) { marks.insert(entry); }
    void Clear(int32_t entry) { marks.erase(entry); }
    bool Test(int32_t entry) const { return marks.count(entry) != 0; }
    size_t Count() const { return marks.size(); }

private:
    std::unordered_set<int32_t> marks;
};

struct DataCheckState {
    HWND dialog = nullptr;  // null: a silent run
    int32_t commandId = 0;  // the command that stopped the run
    int16_t stavesExamined = 0;
    int16_t stavesDeleted = 0;
    int16_t holdersExamined = 0;
    int16_t holdersDeleted = 0;
    int16_t frameKeysListed = 0;
    int16_t framesDeleted = 0;
    int32_t entriesCounted = 0;
    int32_t entriesRemoved = 0;
    int16_t fontsExamined = 0;
    int16_t fontsRemoved = 0;
    int16_t textExprExamined = 0;
    int16_t textExprMerged = 0;
    int16_t shapeExprExamined = 0;
    int16_t shapeExprMerged = 0;
    int16_t articExamined = 0;
    int16_t articMerged = 0;
    int16_t marksExamined = 0;
    int16_t shapesDeleted = 0;

    // Each pass works on the current part and answers OD_STAT_CONTINUE, or
    // OD_STAT_CANCELLED as soon as a poll sees a cancel.
    int32_t CheckStaves();
    int32_t CheckFrameHolders();
    int32_t CheckFrames();
    int32_t CheckEntries();
    // Smart shapes whose left end lies on a staff that is gone go with their
    // marks; marks of shapes that no longer exist go uncounted.
    int32_t CheckSmartShapes();
    // Staff 0x7FFF always; otherwise staff list 0 or one of the special
    // lists 65500 to 65507 holds the staff.
    bool IsStaffListed(int16_t staff) const;
    // Dispatches pending messages; true when a button of the dialog stopped
    // the run. Never for a silent run.
    bool PollCancel();
    // What a pass shows first: its status, no total, the count (-1 empties
    // it) and its step (0 hides it). Nothing for a silent run.
    void BeginPass(int statusId, int32_t count, int32_t step) const;
    void ShowCount(int32_t count) const;
    void ShowStep(int32_t step) const;
};

// A frame the check repaired or removed: staff, measure and layer (0 to 3),
// and the name style the report names the staff with.
struct INSTMEASLAYER {
    virtual ~INSTMEASLAYER() = default;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
};

struct FixedFrameInfo : INSTMEASLAYER {
    FixedFrameInfo() = default;
    FixedFrameInfo(int16_t staffId, int16_t measureId, int16_t layerIndex)
    {
        staff = staffId;
        measure = measureId;
        layer = layerIndex;
        nameStyle = 0;
    }
    int32_t nameStyle = -1;
};

// Measure, then staff, then layer.
bool FixedFrameBefore(const FixedFrameInfo& a, const FixedFrameInfo& b);

struct IntegrityResults {
    VELMARFILE* file = nullptr;
    int32_t orphanDetails = 0;
    int32_t noteDetailFixes[8] = {};
    int32_t entriesDeleted = 0;
    int32_t linksRepaired = 0;
    int32_t framesRepaired = 0;
    int32_t frameHoldersRepaired = 0;
    std::vector<FixedFrameInfo> fixedFrames;
    int32_t exprAssignsDeleted = 0;
    int32_t instListsRepaired = 0;
    int32_t clefListsSplit = 0;

    int32_t CountNoteDetailFixes() const;
    bool HasRepairs() const;
    bool HasProblems() const;
    bool HasOnlyDeletions() const;
};

// The check, then (with cleanUpTexts) the deletion of empty text blocks
// whatever the status; the check's status.
int32_t RunTestFileIntegrity(VELMARFILE* file, bool showProgress, bool reportWhenClean, bool reportWhenProblems,
                             bool cleanUpTexts);
int32_t DoTestFileIntegrity(VELMARFILE* file, bool showProgress, bool reportWhenClean, bool reportWhenProblems,
                            IntegrityResults* results = nullptr);
// Inside one undo edit when interactive.
int32_t TestFileIntegrityWithUndo(bool interactive);

// The report's one-line summary: no problems, only deletions, or repairs.
constexpr int kIntegrityReportClean = 7956;
constexpr int kIntegrityReportDeletions = 7963;
constexpr int kIntegrityReportRepairs = 7336;
int IntegrityReportSummaryId(const IntegrityResults& results);

// Shows the report of a run, owned by the window given. The application
// installs its report dialog; null logs the report's lines instead.
using IntegrityReportDisplay = void (*)(HWND owner, const IntegrityResults& results);
void SetIntegrityReportDisplay(IntegrityReportDisplay display);
IntegrityReportDisplay GetIntegrityReportDisplay();
void ShowIntegrityReport(HWND owner, const IntegrityResults& results);

// The report's lines, as the report dialog shows them: the counts, then the
// repaired frames sorted by measure, staff and layer (layers shown 1 to 4).
std::vector<std::string> IntegrityReportLines(const IntegrityResults& results);

// Deletes an entry with its details, joining its neighbours around it.
void DeleteEntryForIntegrity(int32_t entryNumber);
// Deletes entries without the valid bit, clears links to missing entries and
// turns the links into simple chains that agree both ways, marking every
// entry it walks in `visited`.
int32_t RepairEntryChains(EntryMarks& visited, IntegrityResults& results, DataCheckState& state);
// Checks every held frame against the chains: entries a frame claims lose
// their mark in `visited` (in `visitedCopy` for holders whose frames are
// shared); entries marked in both afterwards are deleted.
int32_t RepairFrames(EntryMarks& visited, EntryMarks& visitedCopy, IntegrityResults& results,
                     DataCheckState& state);

// Deletes the staff lists whose first slot names staff 0 (with their
// companions); a staff system of the same number gets a list again. The
// number deleted.
int32_t RepairInstLists();
