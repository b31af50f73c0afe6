// The dialogs of a backward repeat and of a repeat ending: how playback
// jumps and on which passes, and which staves show the mark. Each works on
// a copy held in its data object and writes it back only on OK; saving the
// record stays with the caller. The dialogs of a text repeat's definition
// and of its assignment to a measure work the same way. UI thread only.
#pragma once

#include <cstdint>
#include <span>

#include "stv/ui/dlg_value_combo.h"
#include "velmar/records/enclosure.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/graphics/font_helpers.h"
#include "velmar/util/erect.h"
#include "win32/wintypes.h"

// Dialog templates and their list resources.
enum : int {
    kBackwardRepeatDialog = 259,
    kEndingDialog = 262,
    kBackwardJumpChoiceList = 1277,
    kEndingJumpChoiceList = 1279,
};
// A check box of a repeat dialog and the bit of the mark's flag word
// (separate_user.h) it sets when checked; each box's label in its template
// names its bit. The backward repeat's, the ending's and the text repeat
// assignment's boxes.
struct RepeatFlagBox {
    int item;
    uint16_t flag;
};
std::span<const RepeatFlagBox> BackwardRepeatFlagBoxes();
std::span<const RepeatFlagBox> EndingFlagBoxes();
std::span<const RepeatFlagBox> TextRepeatFlagBoxes();

// The staff-list combo's two leading items: all lists, a new list.
constexpr int kStaffListAllString = 7039;
constexpr int kStaffListNewString = 7040;
// The ending dialog's titles over a range of measures and for an existing
// ending.
constexpr int kEndingRangeTitleString = 10713;
constexpr int kEndingExistingTitleString = 10714;
// Target kinds and pass modes as the repeat records keep them.
enum : int32_t {
    kRepeatTargetNone = 0,
    kRepeatTargetMeasure = 1,
    kRepeatTargetBack = 2,
    kRepeatTargetNoContinuation = 4,
    kRepeatTargetNextEnding = 5,
};
enum : int32_t {
    kRepeatPassAlways = 0,
    kRepeatPassNumber = 1,
    kRepeatPassCount = 2,
};
constexpr int32_t kEndingPassCapacity = 256;
constexpr int32_t kEndingTextCapacity = 64;  // 63 characters and the end

// The staff lists of the document into a combo: with the extra items first
// "all" and the new-list entry, then one item per staff list with its
// number as value.
void FillStaffListCombo(DlgValueCombo& combo, bool extraItems);
// The staff-list editor: answers the list to use (the given one when
// cancelled; 0 without a staff in the score).
int16_t EditStaffList(HWND owner, int16_t list);

struct BackwardRepeatDialogData {
    RepeatBack record;
    int16_t measure = 0;
    int32_t passRadio = 0;
    DlgValueCombo staffLists;
    bool staffListControls = false;
    HWND dialog = nullptr;
};

struct EndingDialogData {
    EndingDialogData();
    RepeatEndingStart record;
    char text[kEndingTextCapacity];
    int16_t passes[kEndingPassCapacity];
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    bool isNew = false;
    bool addBackwardRepeat = true;
    int32_t lastJumpChoice = 1;
    HWND dialog = nullptr;
    DlgValueCombo staffLists;
};

// Runs dialog 259 on a copy of the record; on OK the record takes the edit
// and the answer is true, otherwise it is left as it was.
bool RunBackwardRepeatDialog(HWND owner, RepeatBack& record, int16_t measure, bool staffListControls);
// Runs dialog 262 on the data; true on OK.
bool RunEndingDialog(EndingDialogData& data);

// ---- Text repeats ----

enum : int {
    kTextRepeatDefDialog = 260,
    kTextRepeatAssignDialog = 261,
    kTextRepeatJumpChoiceList = 1276,
    kTextRepeatMarkerList = 1278,
    kEnclosureShapeList = 1078,
};
// The enclosure edit of a definition and its temporaries' id.
constexpr int32_t kUndoTextRepeatEnclosure = 5542;
constexpr uint16_t kTextRepeatScratchId = 0xFFFE;
constexpr int32_t kTextRepeatDefTextCapacity = 64;  // 63 characters and the end

// Enclosure shape kinds 1..11 are the items of the enclosure combo; a kind
// outside them is item 11 ("other"), an item outside them kind 1 (none).
int32_t EnclosureShapeToComboItem(int32_t kind);
int32_t ComboItemToEnclosureShape(int32_t item);

// What the enclosure designer asks to draw the enclosed item around its
// preview's centre (page units), answering the item's rectangle.
class ENCLCALLBACK {
public:
    virtual ~ENCLCALLBACK() = default;
    virtual bool Update(int32_t x, int32_t y, ERECT* out) = 0;
};
// Draws the text repeat under edit (assignment 0 of the scratch measure, the
// scratch definition) with the scratch enclosure.
class ReptEnclUpdate : public ENCLCALLBACK {
public:
    bool Update(int32_t x, int32_t y, ERECT* out) override;
};

struct TextRepeatDefDialogData {
    TextRepeatDefDialogData();
    int16_t definitionId = 0;
    TextRepeatDef definition;
    char text[kTextRepeatDefTextCapacity];
    Enclosure enclosure;
    int32_t anchorRadio = 14;
    int32_t markerChoice = 0;
    HWND dialog = nullptr;
    // The text field's font of its own, made on opening.
    DialogItemFont textFont;

    bool HandleMessage(UINT message, WPARAM wParam);
};

struct TextRepeatAssignDialogData {
    TextRepeatAssignDialogData();
    TextRepeatAssign assignment;
    int16_t passes[kTextRepeatPassesMax];
    int16_t measure = 0;
    int32_t targetChoice = 2;
    int32_t actionRadio = 17;
    HWND dialog = nullptr;
    DlgValueCombo staffLists;

    bool HandleMessage(UINT message, WPARAM wParam);
    void UpdateControls();
};

// Run the dialogs on a copy of the data; on OK the data takes the edit and
// the answer is true. Storing it stays with the caller (except the
// enclosure edit, which stores the definition's enclosure at once).
bool RunTextRepeatDefDialog(HWND owner, TextRepeatDefDialogData& data);
bool RunTextRepeatAssignDialog(HWND owner, TextRepeatAssignDialogData& data);

// Runs the enclosure designer for definition `id` on scratch records that
// show the text repeat as the dialog holds it, in one undo step; `kind` and
// `enclosure` take the result. Answers the definition's own-enclosure bit.
bool EditTextRepeatEnclosure(HWND owner, int16_t id, TextRepeatDef& definition, const char* text, int32_t& kind,
                             Enclosure& enclosure);
