// Every dialog a menu command opens, each page of a property sheet chosen in
// turn, on the sample score in its window and on a richer score of ours,
// held to three promises a person relies on:
// - OK without touching anything leaves every record as the document writer
//   would save it, byte for byte (apart from what a dialog's OK writes
//   regardless, named in the table below with its reason);
// - every field changed to another value and then Cancel leaves the
//   document as it was;
// - one field changed and OK changes records only through an undo step, and
//   Undo brings the document back byte for byte;
// - a whole-number field given a number too large for its record field (one
//   beyond the largest of a 32-bit field) and OK: the dialog refuses it with
//   a message naming the range, stays open and stores nothing.
// The dialogs are driven through their own messages, without a screen: each
// check box is clicked, each radio button chosen, each combo and list moved
// to its next entry and each edit field given another number or text.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "menu_file_items.h"
#include "message_box_answers.h"
#include "score_window_frame.h"
#include "stv/clip/scrap_clip.h"
#include "stv/dialogs/staff_attributes_dialog.h"
#include "stv/shell/dialog_commands.h"
#include "stv/ui/journey_report.h"
#include "stv/pagetools/tuplet_editing.h"
#include "stv/tools/tuplet_tool_proc.h"
#include "stv/texttools/text_tool.h"
#include "stv/markingtools/ossia_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/ui/sc_stv_property_page.h"
#include "stv/ui/file_dialogs.h"
#include "support/document_records.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/records/font_table.h"
#include "stv/measuretools/staff_tool.h"
#include "stv/measuretools/staff_tool_staves.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/records/expression_defs.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/measures/part_list_processing.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/db/document_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/undo_preferences.h"
#include "velmar/layout/iulist.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/view/current_selection.h"
#include "velmar/util/dialog_number_fields.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/velmarfile.h"
#include "velmar/util/music_window.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "win32/choosefont.h"
#include "win32/dialog_state.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/shellapi.h"
#include "win32/winuser.h"

namespace dialog_properties_test {
namespace {

namespace fs = std::filesystem;

// ---- Driving a dialog through its messages ---------------------------------

// What the driver does with the dialog the command opens (dialogs it opens
// in turn are closed with OK, or with Cancel while cancelling).
enum class Drive { kOkUntouched, kChangeAllThenCancel, kChangeOneThenOk, kTypeTooLargeThenOk };

struct DriveState {
    Drive drive = Drive::kOkUntouched;
    int field = 0;        // the field changed by kChangeOneThenOk
    int depth = 0;
    int firstTemplate = -1;
    int fields = 0;       // the fields the first dialog shows
    int page = 0;         // the page of a property sheet chosen first
    int pages = 0;        // the pages of a property sheet (0: no sheet)
    std::string fieldName;
    int fieldItem = 0;    // the changed field's item id
    bool refused = false; // the dialog stayed open on its OK
    bool typed = false;   // kTypeTooLargeThenOk found a whole-number field
    std::string message;  // the last message box's text
    std::string typedNumber;  // what kTypeTooLargeThenOk typed
};

DriveState g_state;

void NoteAndAnswerAsEscape(const StvMessageBoxRecord* box, void* user)
{
    g_state.message = box->text;
    AnswerAsEscape(box, user);
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, int(sizeof name));
    std::string upper = name;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string TextOf(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, int(sizeof text));
    return text;
}

// The controls a person can change, in the order the dialog made them.
BOOL CALLBACK CollectField(HWND window, LPARAM param)
{
    auto* fields = reinterpret_cast<std::vector<HWND>*>(param);
    if (!IsWindowVisible(window) || !IsWindowEnabled(window))
        return TRUE;
    const std::string kind = ClassOf(window);
    const LONG style = LONG(GetWindowLongA(window, GWL_STYLE));
    if (kind == "BUTTON") {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
            ((type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) &&
             SendMessageA(window, BM_GETCHECK, 0, 0) != BST_CHECKED))
            fields->push_back(window);
    } else if (kind == "EDIT" || kind == "COMBOBOX" || kind == "LISTBOX") {
        if (kind != "EDIT" || !(style & ES_READONLY))
            fields->push_back(window);
    }
    return TRUE;
}

// Items that choose what a dialog shows rather than hold a value of it.
struct Navigation {
    int dialogTemplate;
    int item;
    const char* reason;
};
const Navigation kNavigation[] = {
    {6747, 4, "Staff Attributes: the staff combo steps to another staff; the staff left is applied as an "
              "undo step of its own, as stepping promises"},
};

std::vector<HWND> FieldsOf(HWND dialog)
{
    std::vector<HWND> fields;
    EnumChildWindows(dialog, CollectField, reinterpret_cast<LPARAM>(&fields));
    // A property sheet's list of pages chooses the page shown.
    std::erase_if(fields, [&](HWND field) { return GetDlgCtrlID(field) == kPageListItem && GetParent(field) == dialog; });
    std::erase_if(fields, [&](HWND field) {
        for (const Navigation& row : kNavigation)
            if (row.dialogTemplate == g_state.firstTemplate && row.item == GetDlgCtrlID(field) &&
                GetParent(field) == dialog)
                return true;
        return false;
    });
    // An edit field inside a combo box is the combo's own.
    std::erase_if(fields, [&](HWND field) {
        const HWND parent = GetParent(field);
        return parent != dialog && ClassOf(parent) == "COMBOBOX";
    });
    return fields;
}

// Another valid-looking value: a number one up, a text with a letter more.
std::string OtherText(const std::string& text)
{
    if (text.empty())
        return "1";
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end != text.c_str() && *end == '\0') {
        const bool whole = text.find('.') == std::string::npos;
        char out[64];
        std::snprintf(out, sizeof out, whole ? "%.0f" : "%.2f", number + 1);
        return out;
    }
    return text + "x";
}

std::string DescribeField(HWND dialog, HWND field)
{
    return ClassOf(field) + " " + std::to_string(GetDlgCtrlID(field)) + " \"" + TextOf(field) + "\"" +
           (GetParent(field) != dialog ? " (page)" : "");
}

void ChangeField(HWND dialog, HWND field)
{
    const std::string kind = ClassOf(field);
    const int id = GetDlgCtrlID(field);
    const HWND owner = GetParent(field);
    if (kind == "BUTTON") {
        SendMessageA(field, BM_CLICK, 0, 0);
    } else if (kind == "EDIT") {
        SetWindowTextA(field, OtherText(TextOf(field)).c_str());
        SendMessageA(owner, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(field));
        SendMessageA(owner, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(field));
    } else if (kind == "COMBOBOX") {
        const LRESULT count = SendMessageA(field, CB_GETCOUNT, 0, 0);
        if (count > 1) {
            const LRESULT current = SendMessageA(field, CB_GETCURSEL, 0, 0);
            SendMessageA(field, CB_SETCURSEL, WPARAM((current + 1) % count), 0);
            SendMessageA(owner, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(field));
        } else {
            SetWindowTextA(field, OtherText(TextOf(field)).c_str());
            SendMessageA(owner, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(field));
            SendMessageA(owner, WM_COMMAND, MAKEWPARAM(id, CBN_KILLFOCUS), reinterpret_cast<LPARAM>(field));
        }
    } else if (kind == "LISTBOX") {
        const LRESULT count = SendMessageA(field, LB_GETCOUNT, 0, 0);
        if (count > 1) {
            const LRESULT current = SendMessageA(field, LB_GETCURSEL, 0, 0);
            SendMessageA(field, LB_SETCURSEL, WPARAM((current + 1) % count), 0);
            SendMessageA(owner, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(field));
        }
    }
    (void)dialog;
}

// A number no 16-bit record field holds.
constexpr const char* kTooLargeNumber = "99999";

bool ShowsWholeNumber(const std::string& text)
{
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end != text.c_str() && *end == '\0';
}

void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

// The pages of a property sheet, listed or on tabs; 0 for another dialog.
int PagesOf(HWND dialog)
{
    if (const HWND list = GetDlgItem(dialog, kPageListItem); list && ClassOf(list) == "LISTBOX")
        return int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    if (const HWND tabs = GetDlgItem(dialog, AFX_IDC_TAB_CONTROL))
        return int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    return 0;
}

// Chooses a page as a person does: a line of the sheet's list, or its tab.
void ChoosePage(HWND dialog, int page)
{
    if (const HWND list = GetDlgItem(dialog, kPageListItem); list && ClassOf(list) == "LISTBOX") {
        SendMessageA(list, LB_SETCURSEL, WPARAM(page), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPageListItem, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    } else {
        SendMessageA(dialog, PSM_SETCURSEL, WPARAM(page), 0);
    }
}

void DriveDialog(HWND dialog, int templateId, void*)
{
    ++g_state.depth;
    const bool first = g_state.depth == 1 && g_state.firstTemplate < 0;
    if (first) {
        g_state.firstTemplate = templateId;
        g_state.pages = PagesOf(dialog);
        if (g_state.page > 0 && g_state.page < g_state.pages)
            ChoosePage(dialog, g_state.page);
        g_state.fields = int(FieldsOf(dialog).size());
    }
    const bool cancelling = g_state.drive == Drive::kChangeAllThenCancel;
    if (first && cancelling) {
        // Each field in turn: changing one may show or enable others.
        const size_t count = FieldsOf(dialog).size();
        for (size_t i = 0; i < count && !StvDialogHasEnded(dialog); ++i) {
            const std::vector<HWND> fields = FieldsOf(dialog);
            if (i < fields.size())
                ChangeField(dialog, fields[i]);
        }
    } else if (first && g_state.drive == Drive::kChangeOneThenOk) {
        const std::vector<HWND> fields = FieldsOf(dialog);
        if (g_state.field < int(fields.size())) {
            g_state.fieldName = DescribeField(dialog, fields[size_t(g_state.field)]);
            g_state.fieldItem = GetDlgCtrlID(fields[size_t(g_state.field)]);
            ChangeField(dialog, fields[size_t(g_state.field)]);
        }
    } else if (first && g_state.drive == Drive::kTypeTooLargeThenOk) {
        const std::vector<HWND> fields = FieldsOf(dialog);
        if (g_state.field < int(fields.size())) {
            const HWND field = fields[size_t(g_state.field)];
            if (ClassOf(field) == "EDIT" && ShowsWholeNumber(TextOf(field))) {
                g_state.typed = true;
                g_state.fieldName = DescribeField(dialog, field);
                const int id = GetDlgCtrlID(field);
                g_state.fieldItem = id;
                // A field that holds that number already (a 32-bit one) is
                // given the number just beyond its largest.
                std::string typed = kTooLargeNumber;
                std::string beyond;
                if (DialogNumberBeyondField(GetParent(field), id, &beyond) &&
                    std::strtod(beyond.c_str(), nullptr) > std::strtod(kTooLargeNumber, nullptr))
                    typed = beyond;
                g_state.typedNumber = typed;
                SetWindowTextA(field, typed.c_str());
                SendMessageA(GetParent(field), WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(field));
                g_state.message.clear();
            }
        }
    }
    if (!StvDialogHasEnded(dialog))
        Press(dialog, cancelling ? IDCANCEL : IDOK);
    if (!StvDialogHasEnded(dialog)) {
        // Its OK refused the value: the person gives up.
        g_state.refused = true;
        Press(dialog, IDCANCEL);
    }
    --g_state.depth;
}

// ---- The table ---------------------------------------------------------------

// The menus whose commands are run: every dialog they open is held to the
// promises above. Commands that open no dialog (they act at once, or switch
// a tool) are passed by.
const std::set<std::string> kPopups = {"&Document", "&Staff", "&Options", "&Options > &Values", "&MIDI"};
// Commands of the other menus that open a dialog about the score.
const std::set<UINT> kMoreCommands = {
    36296,  // File > Document Style
    36103,  // Edit > Repeat Paste
    36104,  // Edit > Nudge Options
    53158,  // Edit > Smart Shape Placement
    36220, 36221, 36222, 36223, 36224, 36225, 36228,  // Edit > the frame and region dialogs
    35291,  // Window > Playback Settings
    36226,  // Window > Guide Position
    36282,  // Window > Bookmarks
    33002,  // Tools > Key Signature: making it current opens its dialog
    33003,  // Tools > Time Signature
};
// Commands of those menus that are not sent: they restart or reset the MIDI
// driver, which this process keeps out, or toggle a setting without a
// dialog.
const std::set<UINT> kNotSent = {53132, 11807, 11802};

// Dialogs whose OK carries out a command with the values shown, or writes
// what it always writes, and those records (run names, or their
// beginnings): OK without a change still does what the dialog is for.
struct OkWrites {
    UINT command;
    std::vector<std::string> records;
    const char* reason;
};
const OkWrites kOkWrites[] = {
    {36103, {"entry ", "other 146/", "other 217/", "other 218/", "detail 1064/"},
     "Repeat Paste: OK pastes the copies it counts, with the slurs of the measures copied"},
    {36223, {"entry ", "other 146/", "other 159/", "other 176/", "other 223/", "detail 1044/"},
     "Composite Time Signature: OK gives the selected measures the signature shown and rebars them"},
    {36201, {"other 187/", "other 194/"}, "Insert Pages: OK inserts the pages, moving the page texts after them"},
    {36204,
     {"entry ", "other 146/", "other 147/", "other 159/", "other 176/", "other 177/", "other 187/", "other 223/",
      "other 217/", "other 218/", "detail 1044/", "detail 1104/"},
     "Insert Systems: OK inserts the systems of empty measures, the slurs and chord symbols after them moving on"},
    {36205, {"other 223/"}, "Space Systems Evenly: OK spaces the systems"},
    {36264, {"other 121/"}, "Articulation Definition: on a document without one, OK adds the definition shown"},
    {11743, {"other 62/"},
     "Click and Countoff: OK writes each click's note-off with its note-on's key and velocity, and the note "
     "configuration, whatever they held"},
    {33002, {"entry ", "other 146/", "other 176/", "other 223/", "detail 1044/"},
     "Key Signature tool: OK gives the whole piece the key shown, its first measure's, so a later key change "
     "gives way to it and the notes after it are spelled in that key"},
};

// Faults the table found that are not mended yet: the record OK writes
// without a change, and why it is wrong.
const std::vector<OkWrites> kOpenFaults = {};

bool OkWritesRecord(UINT command, const std::string& name)
{
    for (const OkWrites& row : kOpenFaults)
        if (row.command == command)
            for (const std::string& start : row.records)
                if (name.rfind(start, 0) == 0)
                    return true;
    for (const OkWrites& row : kOkWrites)
        if (row.command == command)
            for (const std::string& start : row.records)
                if (name.rfind(start, 0) == 0)
                    return true;
    return false;
}

// Fields and the only records a change of theirs may touch (run names, or
// their beginnings), each of them touched.
struct OneField {
    UINT command;
    int item;
    std::vector<std::string> records;
    const char* what;
};
const OneField kOneField[] = {
    {36150, 8, {"other 231/1", "other 183/", "text 2004/"}, "Staff Attributes full name: the staff's name text"},
    {36150, 49, {"other 231/1"}, "Staff Attributes \"Show time signatures\": the staff record"},
    {36150, 28, {"other 231/1"}, "Staff Attributes \"Ignore key signatures\": the staff record"},
    {36150, 38, {"other 231/1"}, "Staff Attributes \"Show clefs\": the staff record"},
    {58514, 57260, {"other 53/65534"}, "Page Format \"Reduce to\": the page percentage option"},
    {58514, 28, {"other 16/65534"}, "Page Format \"Facing pages\": the facing-margins option"},
    {36213, 10, {"other 181/1"}, "Staff Name Position horizontal offset: the staff's name position"},
    {36130, 63290, {"other 73/65534"}, "Document Options, accidentals' first column space: its option record alone"},
    {36130, 63284, {"other 73/65534"}, "Document Options, accidentals' further column space: its option record alone"},
};

// Fields whose reader holds a number beyond the field to a limit of its own
// and stores nothing beyond it, with that limit.
struct OwnLimit {
    UINT command;
    int item;
    const char* what;
};
const OwnLimit kOwnLimits[] = {
    {36251, 11, "Font Annotation: the character field holds itself to 0..255 as it is typed"},
    {36279, 10, "Shade: the field holds itself to 0..100 as it is typed"},
    {36230, 11, "Tempo Changes: a last measure beyond the score reads as the score's last measure"},
    {36230, 15, "Tempo Changes: a position beyond the measure's beats is held to its last beat"},
    {35291, 57248, "Playback Settings: an end beyond the score reads as the score's end"},
};
// Fields a number beyond the score is refused in with a beep and the focus
// on the field, as their reader does, without a message.
const OwnLimit kRefusedWithABeep[] = {
    {36230, 9, "Tempo Changes: a first measure beyond the score"},
};

template <size_t N>
bool Lists(const OwnLimit (&rows)[N], UINT command, int item)
{
    for (const OwnLimit& row : rows)
        if (row.command == command && row.item == item)
            return true;
    return false;
}

const OneField* OneFieldOf(UINT command, int item)
{
    for (const OneField& row : kOneField)
        if (row.command == command && row.item == item)
            return &row;
    return nullptr;
}

// Every changed run is one of the records, and each record changed.
bool OnlyTheseChanged(const std::vector<std::string>& changed, const std::vector<std::string>& records)
{
    std::set<std::string> touched;
    for (const std::string& name : changed) {
        bool listed = false;
        for (const std::string& start : records)
            if (name.rfind(start, 0) == 0) {
                touched.insert(start);
                listed = true;
            }
        if (!listed)
            return false;
    }
    return touched.size() == records.size();
}

// Every step made since the undo level was `level` taken back. Undoing to a
// level takes the steps made since it, but a level of 0 (nothing to undo)
// names the newest step only, and an edit of two steps made there (the
// tuplet dialog's default, then the tuplet) kept its first: from there the
// steps are taken back one by one, as Undo takes them.
void UndoBackTo(int32_t level)
{
    if (level > 0) {
        UndoToLevel(uint32_t(level));
        return;
    }
    while (GetUndoLevel() > 0) {
        const int32_t before = GetUndoLevel();
        if (!UndoToLevel(0) || GetUndoLevel() >= before)
            break;
    }
}

// ---- Dialogs a click in the score opens -----------------------------------------

// How a tool is given what it works on: a click or a double-click on the
// first note of the top staff, or on the middle of its second measure; a
// command of the context menu a right-click there shows; a double-click on
// one of the tool's handles (the first of a kind), or a command of the
// context menu a right-click on it shows.
enum class Gesture {
    kClickNote,
    kDoubleClickNote,
    kClickMeasure,
    kDoubleClickMeasure,
    kContextMenuNote,
    kContextMenuMeasure,
    kDoubleClickHandle,
    kContextMenuHandle,
};
struct GestureName {
    Gesture gesture;
    const char* name;
};
const GestureName kGestures[] = {
    {Gesture::kClickNote, "a click on a note"},
    {Gesture::kDoubleClickNote, "a double-click on a note"},
    {Gesture::kClickMeasure, "a click in a measure"},
    {Gesture::kDoubleClickMeasure, "a double-click in a measure"},
};
// The tools that work on what a click in the music finds; every gesture of
// theirs that opens a dialog is held to the promises.
const int32_t kClickTools[] = {
    STID_Articulation, STID_Chord, STID_Clef,  STID_Expression, STID_KeySignature, STID_Lyric,  STID_Measure,
    STID_NoteMover,    STID_Ossia, STID_PageLayout, STID_Repeat, STID_Resize,     STID_Staff, STID_Tempo,
    STID_Text,         STID_TimeSignature, STID_Tuplet,
};
// Dialogs a click opens whose OK does what the click is for (run names,
// or their beginnings, as for the menu commands above). `command` names the
// context menu's command, or the kind of handle double-clicked.
struct ToolOkWrites {
    int32_t tool;
    Gesture gesture;
    std::vector<std::string> records;
    const char* reason;
    int32_t command = 0;
};
const std::vector<std::string> kStandardExpressionRecords = {"other 183/", "other 192/", "other 241/", "other 242/",
                                                              "other 300/", "text 2006/"};
const std::vector<std::string> kInsertedMeasureRecords = {"entry ",      "detail 1044/", "other 146/", "other 159/",
                                                           "other 176/", "other 177/",   "other 217/", "other 218/",
                                                           "other 223/", "other 282/", "detail 1104/"};
const std::vector<std::string> kAddedRepeatRecords = {"other 176/", "other 223/", "other 203/", "other 204/",
                                                       "other 206/"};
std::vector<std::string> With(std::vector<std::string> records, const std::vector<std::string>& more)
{
    records.insert(records.end(), more.begin(), more.end());
    return records;
}
const ToolOkWrites kToolOkWrites[] = {
    {STID_Articulation, Gesture::kClickNote, {"entry ", "detail 1009/", "other 121/"},
     "Articulation tool: OK puts the articulation chosen on the note clicked, with the standard set the chooser "
     "offered a score that had none"},
    {STID_Articulation, Gesture::kDoubleClickNote, {"entry ", "detail 1009/", "other 121/"},
     "Articulation tool: as for a click (the second click of the two finds the chooser's choice placed)"},
    {STID_Expression, Gesture::kClickNote, With({"other 176/", "other 177/"}, kStandardExpressionRecords),
     "Expression tool: OK places the expression chosen where the click was, with the standard set the grid "
     "offered a score that had none"},
    {STID_Expression, Gesture::kDoubleClickNote, With({"other 176/", "other 177/"}, kStandardExpressionRecords),
     "Expression tool: as for a click"},
    {STID_Expression, Gesture::kClickMeasure, With({"other 176/", "other 177/"}, kStandardExpressionRecords),
     "Expression tool: as for a click on a note"},
    {STID_Expression, Gesture::kDoubleClickMeasure, With({"other 176/", "other 177/"}, kStandardExpressionRecords),
     "Expression tool: as for a click on a note"},
    {STID_Clef, Gesture::kDoubleClickMeasure, {"other 176/", "other 223/", "other 122/"},
     "Clef tool: OK applies the clef shown from the measure double-clicked (a clef change there) and respaces the "
     "measure before it"},
    {STID_Repeat, Gesture::kDoubleClickNote, {"other 176/", "other 223/"},
     "Repeat tool: a double-click adds the repeat chosen to the measure clicked"},
    {STID_Repeat, Gesture::kDoubleClickMeasure, {"other 176/", "other 223/"},
     "Repeat tool: a double-click adds the repeat chosen to the measure clicked"},
    {STID_TimeSignature, Gesture::kDoubleClickNote, {"entry "},
     "Time Signature tool: OK gives the measures the signature shown and rebars them, which rebeams their notes by "
     "its beats (the dialog asks for rebarring each time it closes)"},
    {STID_TimeSignature, Gesture::kDoubleClickMeasure, {"entry "}, "Time Signature tool: as for a double-click on a note"},
    {STID_Tuplet, Gesture::kClickNote, {"entry ", "detail 1072/", "other 70/"},
     "Tuplet tool: OK makes the tuplet shown on the note clicked, and stores the document's default tuplet with "
     "the document options as every OK of the tuplet dialog does"},
    {STID_Tuplet, Gesture::kDoubleClickNote, {"entry ", "detail 1072/", "other 70/"},
     "Tuplet tool: the first click makes the tuplet; the second, on the same note, a further one"},
    {STID_Clef, Gesture::kContextMenuMeasure, {"other 176/", "other 223/", "other 122/"},
     "Clef tool, the context menu's Clef Change: as for a double-click in the measure", 15053},
    {STID_Measure, Gesture::kContextMenuNote, kInsertedMeasureRecords,
     "Measure tool, the context menu's Insert Measures: OK inserts the measures counted before the one clicked, the "
     "music and its beams after them moving on", 35333},
    {STID_Measure, Gesture::kContextMenuMeasure, kInsertedMeasureRecords, "Measure tool: as for a click on a note",
     35333},
    {STID_Measure, Gesture::kContextMenuNote, {"other 159/", "other 176/", "other 223/"},
     "Measure tool, the context menu's Insert Measures (at the end): OK adds the measures counted", 60008},
    {STID_Measure, Gesture::kContextMenuMeasure, {"other 159/", "other 176/", "other 223/"},
     "Measure tool: as for a click on a note", 60008},
    {STID_Measure, Gesture::kContextMenuNote, {"entry "},
     "Measure tool, the context menu's Time Signature: as the time signature tool's double-click", 35357},
    {STID_Measure, Gesture::kContextMenuMeasure, {"entry "}, "Measure tool: as for a click on a note", 35357},
    {STID_Measure, Gesture::kContextMenuHandle, kInsertedMeasureRecords,
     "Measure tool, a measure handle's context menu: as for a click on a note", 35333},
    {STID_Measure, Gesture::kContextMenuHandle, {"other 159/", "other 176/", "other 223/"},
     "Measure tool, a measure handle's context menu: as for a click on a note", 60008},
    {STID_Measure, Gesture::kContextMenuHandle, {"entry "},
     "Measure tool, a measure handle's context menu: as for a click on a note", 35357},
    {STID_TimeSignature, Gesture::kContextMenuNote, {"entry "},
     "Time Signature tool, the context menu's command for the measure: as for a double-click", 35336},
    {STID_TimeSignature, Gesture::kContextMenuMeasure, {"entry "}, "Time Signature tool: as for a click on a note",
     35336},
    {STID_Repeat, Gesture::kContextMenuNote, kAddedRepeatRecords,
     "Repeat tool, the context menu's repeat chooser: OK adds the repeat chosen to the measure, with its definition",
     15082},
    {STID_Repeat, Gesture::kContextMenuMeasure, kAddedRepeatRecords, "Repeat tool: as for a click on a note", 15082},
};

// Faults the table found in the dialogs a click opens that are not mended
// yet: the records changed, and why it is wrong.
const std::vector<ToolOkWrites> kToolOpenFaults = {};

// Whether a row of the tool and gesture names the run.
template <typename Rows>
bool ToolRowsList(const Rows& rows, int32_t tool, Gesture gesture, int32_t command, const std::string& name)
{
    for (const ToolOkWrites& row : rows)
        if (row.tool == tool && row.gesture == gesture && row.command == command)
            for (const std::string& start : row.records)
                if (name.rfind(start, 0) == 0)
                    return true;
    return false;
}

// ---- The richer score ------------------------------------------------------------

constexpr int16_t kRichKeyChangeMeasure = 5;
constexpr int16_t kRichMeterChangeMeasure = 3;
constexpr uint16_t kVerseAssignTag = 1108;
constexpr uint16_t kVerseTextKind = 2001;

// The sample score (current) grows into a score of ours with more in it: a
// third staff, a key change to one sharp and a meter change to 2/4, a text
// expression on the second staff, a verse of lyrics on the first notes, a
// slur over the first two notes of measure 2, a chord symbol in measure 1
// and a linked part of the lower two staves. The layout is made again.
bool EnrichCurrentScore()
{
    if (InsertStaves(1, -300, 0, false) != 3)
        return false;
    MSPEC key;
    if (!key.Load(kRichKeyChangeMeasure))
        return false;
    key.record.key = 1;
    MSPEC meter;
    if (!key.Save() || !meter.Load(kRichMeterChangeMeasure))
        return false;
    meter.record.beats = 2;
    meter.record.dispBeats = 2;
    if (!meter.Save())
        return false;
    const uint16_t dolceText = CreateText("^fontTxt(DejaVu Serif)^size(12)^nfx(2)dolce", kExprTextKind);
    const uint16_t dolceBlock = TEXTBLOCK(dolceText, kExprTextKind).Save(0);
    if (dolceText == 0 || dolceBlock == 0)
        return false;
    uint16_t expression = 1;
    while (TextExprDef().Load(expression))
        ++expression;
    TextExprDef dolce;
    dolce.textOrShapeId = dolceBlock;
    if (!dolce.Save(expression))
        return false;
    MEASEXPRASSIGN placed;
    placed.dynumber = int16_t(expression);
    placed.staffAssign = 2;
    if (placed.SaveNew(2) < 0)
        return false;
    const uint16_t verse = CreateText("Dance a- way", kVerseTextKind);
    const int32_t firstEntry = GetNextEntryNumber(0);
    for (int16_t syllable = 1; syllable <= 2; ++syllable) {
        LyricAssign lyric;
        lyric.rawTextNum = int16_t(verse);
        lyric.syll = syllable;
        if (SaveLyricAssign(lyric, kVerseAssignTag, firstEntry + syllable - 1, kLyricAssignAppend, false) < 0)
            return false;
    }
    TGRAF second;
    if (!second.LoadLayer(1, 2, 0) || second.GetEntryCount() < 2)
        return false;
    const SsEndPt left{1, 2, second.GetEntry(0)->entryNumber};
    const SsEndPt right{1, 2, second.GetEntry(1)->entryNumber};
    if (CreateEntrySmartShape(left, right, kSmartShapeSlurUp) <= 0)
        return false;
    if (ChordAssign().Create(1, 1) < 0)
        return false;
    std::vector<SCPartSpec> parts;
    BuildPartSpecList(parts, false);
    SCPartSpec lower;
    if (!lower.partDef.CreateNew())
        return false;
    SCPartNode node;
    node.staves = {2, 3};
    lower.nodes.push_back(node);
    parts.push_back(lower);
    if (!ProcessPartSpecList(parts, true, true, true))
        return false;
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    return true;
}

// ---- The program's preferences ---------------------------------------------------

// What the Preferences pages change for the whole program rather than the
// document (Undo switched off among them, which empties every undo history
// as it should), and the settings a dialog keeps for the whole session (the
// repeat paste's counts, shown again the next time in any document). Held
// between checks, as a person who tries a preference puts it back: a check
// begins from the settings the program started with, whatever ran before it
// in the process.
struct ProgramPreferences {
    int32_t undoRecording = kUndoRecordingOn;
    RepeatPasteParams repeat{};
    bool undoPastSave = false;
    int32_t undoLevels = 0;
    MeasurementUnit unit{};
    std::vector<int32_t> options;

    static ProgramPreferences Now()
    {
        ProgramPreferences p;
        p.undoRecording = UndoRecordingState;
        p.repeat = GetRepeatPasteParams();
        p.undoPastSave = GetUndoPastSavePref();
        p.undoLevels = GetMaxUndoLevelsPref();
        p.unit = GetMeasurementUnit();
        for (int32_t i = 0; i < kProgramOptionCount; ++i)
            p.options.push_back(GetProgramOptionValue(i));
        return p;
    }
    void Restore() const
    {
        UndoRecordingState = undoRecording;
        GetRepeatPasteParams() = repeat;
        if (GetUndoPastSavePref() != undoPastSave)
            SetUndoPastSavePref(undoPastSave);
        if (GetMaxUndoLevelsPref() != undoLevels)
            SetMaxUndoLevelsPref(undoLevels);
        if (GetMeasurementUnit() != unit)
            SetMeasurementUnit(unit);
        for (int32_t i = 0; i < int32_t(options.size()); ++i)
            if (GetProgramOptionValue(i) != options[size_t(i)])
                SetProgramOptionValue(i, options[size_t(i)]);
    }
};

// ---- The fixture ---------------------------------------------------------------

class DialogProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(frame_.Open("stv_dialog_properties"));
        score_ = frame_.root / "sample.stv";
        fs::copy_file(fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv", score_);
        // What the dialogs' OK writes beside the document (shortcut tables,
        // styles, libraries, backups) goes into the test's own folder; the
        // frame puts the folders back when it goes.
        for (char* folder : {ConfigFilesFolderPath, UserDataFolderPath, LibraryFolderPath, DocStylesFolderPath,
                             TemplateFolderPath, BackupFolderPath, AutoSaveFolderPath, TempFileFolderPath,
                             PluginCacheFolderPath, ToolbarFolderPath, PaperFolderPath, HandlesFolderPath,
                             MusicFolderPath}) {
            const fs::path own = frame_.root / ("folder" + std::to_string(folderCount_++));
            fs::create_directories(own);
            std::snprintf(folder, kFolderPathSize, "%s", own.c_str());
        }
        StvSetModalDialogDriver(DriveDialog, nullptr);
        StvSetMessageBoxObserver(NoteAndAnswerAsEscape, nullptr);
        StvMidiBinding::Detach();
        keptRecording_ = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        keptPreferences_ = ProgramPreferences::Now();
        // The repeat paste counts as on the program's first use of them.
        GetRepeatPasteParams() = RepeatPasteParams{};
        keptFileServices_ = GetVelmarFileServices();
        InstallFileDialogServices();
        InstallResizePagesDialog();
        InstallStaffAttributesEditor();
        keptToolsEnabled_ = GetToolManager().IsEnabled();
        GetToolManager().SetEnabled(true);
        // The tools that answer through a procedure of their own have it, as
        // the program gives it them when it starts.
        RegisterTupletToolProc(GetToolManager());
        RegisterTextToolProc(GetToolManager());
        RegisterOssiaToolProc(GetToolManager());
        ASSERT_NO_FATAL_FAILURE(OpenScore());
        preferences_ = ProgramPreferences::Now();
    }
    void TearDown() override
    {
        keptPreferences_.Restore();
        SetResizeDialogScript(nullptr);
        SetStaffAttributesEditor(nullptr);
        SetVelmarFileServices(keptFileServices_);
        GetToolManager().SetEnabled(keptToolsEnabled_);
        for (const int32_t tool : {STID_Tuplet, STID_Text, STID_Ossia})
            GetToolManager().RegisterToolProc(tool, nullptr);
        StvMidiBinding::Detach();
        UndoRecordingState = keptRecording_;
        StvSetModalDialogDriver(nullptr, nullptr);
        StvSetMessageBoxObserver(nullptr, nullptr);
        StvClearMessageBoxScript();
        StvClearShellExecuteScript();
        StvClearOpenFileScript();
        StvClearPrintDialogScript();
        StvClearChooseFontScript();
        frame_.Close();
    }

    // The richer score, written beside the sample and opened in its place.
    void OpenRichScore()
    {
        ASSERT_TRUE(EnrichCurrentScore());
        const fs::path rich = frame_.root / "rich.stv";
        ASSERT_EQ(WriteBinaryDocumentToPath(rich.c_str(), nullptr), 0);
        frame_.frame->CloseAllScoreDocuments(false);
        score_ = rich;
        ASSERT_NO_FATAL_FAILURE(OpenScore());
        ASSERT_EQ(CountInstSlots(kScoreIUList), 3);
    }
    void OpenScore()
    {
        ASSERT_NE(frame_.documents->OpenDocumentFile(score_.c_str()), nullptr);
        ASSERT_GT(CurrentDocumentNumber, 0);
        document_ = CurrentDocumentNumber;
        // The window shows the score first: drawing its texts enters their
        // fonts in the font table, as it does for a person opening it.
        PumpMessages();
        UpdateWindow(frame_.frame->GetSafeHwnd());
        RedrawWindow(frame_.frame->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages();
        original_ = CollectDocumentRecords();
    }
    // The score as it was opened, alone in its window; reopened from its
    // file when undo could not bring it back.
    void BackToTheScore()
    {
        preferences_.Restore();
        if (CurrentDocumentNumber == document_ && frame_.frame->MDIChildren().size() == 1 &&
            CollectDocumentRecords() == original_)
            return;
        frame_.frame->CloseAllScoreDocuments(false);
        ASSERT_NO_FATAL_FAILURE(OpenScore());
    }

    // Sends the command as its menu item does, with measures 1 to 4
    // selected; whether it opened a dialog.
    bool Send(UINT id, Drive drive, int field = 0, int page = 0)
    {
        if (GetToolManager().GetCurrentToolID() != kStartTool)
            GetToolManager().SwitchTool(kStartTool);
        SetCurERegionSlots(0, 1, 1, 0, CountInstSlots(0), 4, 0x7FFFFFFF);
        AnswerTheOtherBoxes();
        StartDrive(drive, field, page);
        SendMessageA(frame_.frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        PumpMessages();
        return g_state.firstTemplate >= 0;
    }
    // What a command asks beside its dialog (a file, a printer, a font, a
    // page opened elsewhere) is answered as by a person who closes that box.
    static void AnswerTheOtherBoxes()
    {
        StvClearShellExecuteScript();
        StvClearPrintDialogScript();
        StvClearOpenFileScript();
        StvClearChooseFontScript();
        for (int i = 0; i < 4; ++i) {
            StvPushShellExecuteAnswer(33);
            StvPushPrintDialogAnswer(nullptr);
            StvPushOpenFileAnswer(nullptr);
            StvPushChooseFontAnswer(nullptr, 0);
        }
    }
    static void StartDrive(Drive drive, int field, int page)
    {
        g_state = DriveState{};
        g_state.drive = drive;
        g_state.field = field;
        g_state.page = page;
    }
    // The view shows the score as it is now.
    void Redraw()
    {
        PumpMessages();
        RedrawWindow(frame_.frame->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages();
    }
    // Where a staff measure lies on the view (its staff lines).
    static bool CellRect(int16_t staff, int16_t measure, RECT* out)
    {
        const IMTREPORTLIST* list = GetCurrentTrackerList();
        for (int32_t i = 0; list && i < list->GetTrackerCount(); ++i) {
            const IMTRACKER* tracker = list->GetTracker(i);
            if (tracker && tracker->nonStaffSlot != 1 && tracker->staff == staff && tracker->measure == measure &&
                GetTrackerDeviceRect(*tracker, out))
                return true;
        }
        return false;
    }
    // The first valid handle of the kind the current tool shows.
    static const SELECTIONS* HandleOfKind(int32_t kind)
    {
        for (const SELECTIONS* handle = NextSelection(nullptr, false, true); handle;
             handle = NextSelection(handle, false, true))
            if (handle->itemKind == kind && handle->IsVisible())
                return handle;
        return nullptr;
    }
    // The kinds of handle the current tool shows, each once.
    static std::vector<int32_t> HandleKinds()
    {
        std::vector<int32_t> kinds;
        for (const SELECTIONS* handle = NextSelection(nullptr, false, true); handle;
             handle = NextSelection(handle, false, true))
            if (handle->IsVisible() && std::find(kinds.begin(), kinds.end(), handle->itemKind) == kinds.end())
                kinds.push_back(handle->itemKind);
        return kinds;
    }
    // Where the gesture lands on the view: the first note of the top staff,
    // on its head (the end of its drawing that lies on the staff, where a
    // person aims), the middle of the top staff's second measure, or the
    // middle of the first handle of the kind named.
    static bool PlaceOf(Gesture gesture, int32_t kind, POINT* at)
    {
        if (gesture == Gesture::kDoubleClickHandle || gesture == Gesture::kContextMenuHandle) {
            const SELECTIONS* handle = HandleOfKind(kind);
            if (!handle)
                return false;
            const POINT screen = handle->GetScreenPoint();
            const RECT r = handle->GetHandleRect(screen.x - handle->point.x, screen.y - handle->point.y);
            *at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            return true;
        }
        if (gesture == Gesture::kClickMeasure || gesture == Gesture::kDoubleClickMeasure ||
            gesture == Gesture::kContextMenuMeasure) {
            RECT cell{};
            if (!CellRect(1, 2, &cell))
                return false;
            *at = POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
            return true;
        }
        RECT cell{};
        if (!CellRect(1, 1, &cell))
            return false;
        for (const DrawnEntry& entry : DrawnEntries())
            if (entry.staff == 1 && entry.measure == 1 && entry.layer == 0 && entry.note) {
                const RECT& r = entry.rect;
                const bool topOnStaff = r.top >= cell.top && r.top <= cell.bottom;
                const bool bottomOnStaff = r.bottom >= cell.top && r.bottom <= cell.bottom;
                const int y = topOnStaff && !bottomOnStaff ? r.top + 3
                              : bottomOnStaff && !topOnStaff ? r.bottom - 3
                                                             : (r.top + r.bottom) / 2;
                *at = POINT{(r.left + r.right) / 2, y};
                return true;
            }
        return false;
    }
    // Chooses the tool afresh, with nothing selected, and shows its handles.
    void ChooseTool(int32_t tool)
    {
        // Choosing some tools opens a dialog of theirs (the key signature
        // tool's, for the whole piece, held to the promises with the menu
        // commands): it is cancelled, as by a person who came to click.
        StartDrive(Drive::kChangeAllThenCancel, 0, 0);
        GetToolManager().SwitchTool(kStartTool);
        GetToolManager().SwitchTool(tool);
        SetCurERegionSlots(0, 0, 0, 0, 0, 0, 0);
        Redraw();
    }
    // Chooses the tool afresh and makes the gesture on the view, the mouse
    // moved there first and each button let go as a hand lets it go; a
    // context menu is answered with `command` (0: none chosen), and a
    // double-clicked handle is of the kind `command` names; `kind` names the
    // handle whose context menu is shown. Whether a dialog opened.
    bool Click(int32_t tool, Gesture gesture, Drive drive, int field = 0, int page = 0, int32_t command = 0,
               int32_t kind = 0)
    {
        ChooseTool(tool);
        POINT at{};
        const int32_t handleKind = gesture == Gesture::kDoubleClickHandle ? command : kind;
        if (!PlaceOf(gesture, handleKind, &at)) {
            // Seen once after measures inserted before measure 1 were taken
            // back on the richer score: the records were as opened, yet the
            // view reported no note there. The score is opened afresh.
            std::printf("  (the view drew nothing to click: the score is opened again)\n");
            frame_.frame->CloseAllScoreDocuments(false);
            OpenScore();
            ChooseTool(tool);
        }
        if (!PlaceOf(gesture, handleKind, &at)) {
            ADD_FAILURE() << "the view drew no note, measure or handle to click";
            return false;
        }
        StartDrive(drive, field, page);
        const bool contextMenu = gesture == Gesture::kContextMenuNote || gesture == Gesture::kContextMenuMeasure ||
                                 gesture == Gesture::kContextMenuHandle;
        StvClearPopupMenuScript();
        if (contextMenu) {
            StvPushPopupMenuAnswer(UINT(command));
            AnswerTheOtherBoxes();
        }
        const HWND view = GetMusicWindowItem(kMusicViewItem);
        const LPARAM place = MAKELPARAM(at.x, at.y);
        // Through the queue, as the mouse gives them: the button state comes
        // with each message. The pointer arrives from the view's corner, as
        // a hand brings it.
        PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
        PostMessageA(view, WM_MOUSEMOVE, 0, place);
        if (contextMenu) {
            PostMessageA(view, WM_RBUTTONDOWN, MK_RBUTTON, place);
            PostMessageA(view, WM_RBUTTONUP, 0, place);
            PumpMessages();
            GetToolManager().SwitchTool(kStartTool);
            return g_state.firstTemplate >= 0;
        }
        PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, place);
        PostMessageA(view, WM_LBUTTONUP, 0, place);
        if (gesture == Gesture::kDoubleClickNote || gesture == Gesture::kDoubleClickMeasure ||
            gesture == Gesture::kDoubleClickHandle) {
            PostMessageA(view, WM_LBUTTONDBLCLK, MK_LBUTTON, place);
            PostMessageA(view, WM_LBUTTONUP, 0, place);
        }
        PumpMessages();
        GetToolManager().SwitchTool(kStartTool);
        return g_state.firstTemplate >= 0;
    }
    // What was posted runs as the message loop would run it.
    void PumpMessages()
    {
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == WM_QUIT || (msg.message == WM_CLOSE && msg.hwnd == frame_.frame->GetSafeHwnd()))
                continue;
            DispatchMessageA(&msg);
        }
    }

    // The runs that changed from the score as opened, less those the
    // command's OK writes regardless.
    std::vector<std::string> Changed(UINT id, bool withOkWrites) const
    {
        return ChangedBeyond([&](const std::string& name) { return withOkWrites && OkWritesRecord(id, name); });
    }
    // The runs that changed from the score as opened, less those named.
    std::vector<std::string> ChangedBeyond(const std::function<bool(const std::string&)>& okWrites) const
    {
        if (CurrentDocumentNumber != document_)
            return {"the score is no longer the current document"};
        const DocumentRecords now = CollectDocumentRecords();
        std::vector<std::string> changed = ChangedDocumentRecords(original_, now);
        // Drawing a text in a font the document has not named yet enters
        // that font in the font table, whoever draws it (the score's view, a
        // dialog's preview): a name of a font, not a change of the music.
        std::erase_if(changed, [](const std::string& name) { return DocumentRecordTag(name) == kFontTableTag; });
        std::erase_if(changed, okWrites);
        // A run changed in place says where.
        for (std::string& name : changed) {
            const auto was = original_.find(name);
            const auto is = now.find(name);
            if (was != original_.end() && is != now.end())
                name += " (" + DocumentRecordDifference(was->second, is->second) + ")";
        }
        return changed;
    }

    static std::string Join(const std::vector<std::string>& names)
    {
        std::string out;
        for (const std::string& name : names)
            out += (out.empty() ? "" : ", ") + name;
        return out;
    }

    // What opens a dialog (a menu command, a click in the score), driven as
    // asked with a field and a page; whether it opened one.
    using Opener = std::function<bool(Drive drive, int field, int page)>;
    // The runs a dialog's OK writes regardless.
    using RunFilter = std::function<bool(const std::string& run)>;
    struct Tally {
        int dialogs = 0, pages = 0, fields = 0, named = 0;
    };
    // The promises for the dialog `open` opens (none: nothing to check);
    // `command` names its fields in the table of single fields.
    // `knownFaults` names the runs of faults found and not mended yet, held
    // out of every check.
    void CheckDialog(const Opener& open, const RunFilter& okWrites, UINT command, Tally* tally,
                     const RunFilter& knownFaults = nullptr);
    void CheckEveryDialog();
    void CheckEveryToolDialog();
    // The commands the context menu of a right-click with the tool shows
    // enabled, on the score as opened.
    std::vector<int32_t> ContextMenuCommands(int32_t tool, Gesture gesture, int32_t kind = 0);
    // The kinds of handle the tool shows on the score as opened.
    std::vector<int32_t> ToolHandleKinds(int32_t tool);
    void CheckTooLargeNumbers();

    static constexpr int32_t kStartTool = 33060;

    ScoreWindowFrame frame_;
    fs::path score_;
    int16_t document_ = 0;
    DocumentRecords original_;
    int32_t keptRecording_ = 0;
    ProgramPreferences keptPreferences_;
    ProgramPreferences preferences_;
    bool keptToolsEnabled_ = false;
    VelmarFileServices keptFileServices_;
    int folderCount_ = 0;
};

void DialogProperties::CheckDialog(const Opener& open, const RunFilter& okWriting, UINT command, Tally* tally,
                                   const RunFilter& knownFaults)
{
    const RunFilter nothing = [&](const std::string& name) { return knownFaults && knownFaults(name); };
    const RunFilter okWrites = [&](const std::string& name) { return okWriting(name) || nothing(name); };
    ASSERT_NO_FATAL_FAILURE(BackToTheScore());
    const int32_t opened = GetUndoLevel();
    if (!open(Drive::kOkUntouched, 0, 0))
        return;
    ++tally->dialogs;
    const int pages = std::max(1, g_state.pages);
    UndoBackTo(opened);
    // Each page of a property sheet in turn, chosen before the fields.
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1) + " of " + std::to_string(pages));
        ASSERT_NO_FATAL_FAILURE(BackToTheScore());
        const int32_t level = GetUndoLevel();
        ++tally->pages;

        // OK without a change.
        open(Drive::kOkUntouched, 0, page);
        const int fields = g_state.fields;
        const int dialogTemplate = g_state.firstTemplate;
        EXPECT_EQ(Join(ChangedBeyond(okWrites)), "") << "OK without a change (dialog " << dialogTemplate << ")";
        UndoBackTo(level);
        ASSERT_NO_FATAL_FAILURE(BackToTheScore());

        // Every field changed, then Cancel.
        open(Drive::kChangeAllThenCancel, 0, page);
        EXPECT_EQ(Join(ChangedBeyond(nothing)), "") << "Cancel after changing every field (dialog " << dialogTemplate
                                                    << ")";
        ASSERT_NO_FATAL_FAILURE(BackToTheScore());

        // One field changed, then OK; Undo takes it back.
        for (int field = 0; field < fields; ++field) {
            const int32_t fieldLevel = GetUndoLevel();
            open(Drive::kChangeOneThenOk, field, page);
            ++tally->fields;
            const std::string fieldName = g_state.fieldName;
            const std::vector<std::string> changed = ChangedBeyond(nothing);
            if (const OneField* row = OneFieldOf(command, g_state.fieldItem)) {
                EXPECT_TRUE(OnlyTheseChanged(changed, row->records))
                    << fieldName << " (" << row->what << ") changed " << Join(changed);
                ++tally->named;
            }
            if (!changed.empty()) {
                EXPECT_GT(GetUndoLevel(), fieldLevel)
                    << fieldName << " changed " << Join(changed) << " without an undo step";
                UndoBackTo(fieldLevel);
                EXPECT_EQ(Join(ChangedBeyond(nothing)), "") << "Undo after " << fieldName << " changed " << Join(changed);
            }
            std::printf("  %d page %d field %s: %s%s\n", dialogTemplate, page + 1, fieldName.c_str(),
                        changed.empty() ? "-" : Join(changed).c_str(), g_state.refused ? " (refused)" : "");
            ASSERT_NO_FATAL_FAILURE(BackToTheScore());
        }
    }
}

void DialogProperties::CheckEveryDialog()
{
    const auto started = std::chrono::steady_clock::now();
    Tally tally;
    for (const MenuLine& item : MenuFileItems()) {
        if ((!kPopups.count(item.popup) && !kMoreCommands.count(item.id)) || kNotSent.count(item.id))
            continue;
        SCOPED_TRACE(std::to_string(item.id) + " " + item.popup + " > " + item.text);
        ASSERT_NO_FATAL_FAILURE(CheckDialog(
            [&](Drive drive, int field, int page) { return Send(item.id, drive, field, page); },
            [&](const std::string& name) { return OkWritesRecord(item.id, name); }, item.id, &tally));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d dialogs, %d pages, %d fields in %.1f s\n", tally.dialogs, tally.pages, tally.fields, seconds);
    EXPECT_GT(tally.dialogs, 20);
    EXPECT_GT(tally.pages, tally.dialogs + 15) << "the pages of the property sheets were shown";
    EXPECT_EQ(tally.named, int(std::size(kOneField))) << "every field the table names was changed";
}

std::vector<int32_t> DialogProperties::ContextMenuCommands(int32_t tool, Gesture gesture, int32_t kind)
{
    frame_.frame->CloseAllScoreDocuments(false);
    OpenScore();
    Click(tool, gesture, Drive::kChangeAllThenCancel, 0, 0, 0, kind);
    std::vector<int32_t> commands;
    for (int shown = 0; shown < StvPopupMenuLogCount(); ++shown) {
        StvPopupMenuRecord popup{};
        StvGetPopupMenuLog(shown, &popup);
        for (int i = 0; i < popup.itemCount; ++i) {
            StvPopupMenuLogItem item{};
            if (StvGetPopupMenuLogItem(shown, i, &item) && item.command != 0 &&
                (item.state & (MF_GRAYED | MF_DISABLED)) == 0 &&
                std::find(commands.begin(), commands.end(), int32_t(item.command)) == commands.end())
                commands.push_back(int32_t(item.command));
        }
    }
    StvClearPopupMenuScript();
    return commands;
}

std::vector<int32_t> DialogProperties::ToolHandleKinds(int32_t tool)
{
    frame_.frame->CloseAllScoreDocuments(false);
    OpenScore();
    ChooseTool(tool);
    std::vector<int32_t> kinds = HandleKinds();
    GetToolManager().SwitchTool(kStartTool);
    return kinds;
}

void DialogProperties::CheckEveryToolDialog()
{
    Tally tally;
    std::set<int> templates;
    struct Case {
        Gesture gesture;
        int32_t command;
        std::string name;
        int32_t kind = 0;
    };
    for (const int32_t tool : kClickTools) {
        std::vector<Case> cases;
        for (const GestureName& gesture : kGestures)
            cases.push_back({gesture.gesture, 0, gesture.name});
        for (const Gesture gesture : {Gesture::kContextMenuNote, Gesture::kContextMenuMeasure})
            for (const int32_t command : ContextMenuCommands(tool, gesture))
                cases.push_back({gesture, command,
                                 std::string(gesture == Gesture::kContextMenuNote ? "on a note" : "in a measure") +
                                     ", the context menu's command " + std::to_string(command)});
        for (const int32_t kind : ToolHandleKinds(tool)) {
            const std::string handle = "a handle of kind " + std::to_string(kind);
            cases.push_back({Gesture::kDoubleClickHandle, kind, "a double-click on " + handle});
            for (const int32_t command : ContextMenuCommands(tool, Gesture::kContextMenuHandle, kind))
                cases.push_back({Gesture::kContextMenuHandle, command,
                                 "on " + handle + ", the context menu's command " + std::to_string(command), kind});
        }
        std::string offered;
        for (const Case& one : cases)
            if (one.command != 0)
                offered += " " + std::to_string(one.command);
        std::printf("tool %d: context commands and handle kinds%s\n", tool, offered.c_str());
        for (const Case& one : cases) {
            SCOPED_TRACE("tool " + std::to_string(tool) + ", " + one.name);
            const int before = tally.dialogs;
            // Each tool meets the score as opened, with no undo history of
            // the tools before it.
            frame_.frame->CloseAllScoreDocuments(false);
            ASSERT_NO_FATAL_FAILURE(OpenScore());
            ASSERT_NO_FATAL_FAILURE(CheckDialog(
                [&](Drive drive, int field, int page) {
                    return Click(tool, one.gesture, drive, field, page, one.command, one.kind);
                },
                [&](const std::string& name) {
                    return ToolRowsList(kToolOkWrites, tool, one.gesture, one.command, name);
                },
                0, &tally,
                [&](const std::string& name) {
                    return ToolRowsList(kToolOpenFaults, tool, one.gesture, one.command, name);
                }));
            if (tally.dialogs > before) {
                templates.insert(g_state.firstTemplate);
                std::printf("tool %d, %s: dialog %d\n", tool, one.name.c_str(), g_state.firstTemplate);
            }
        }
    }
    std::printf("%d dialogs a click opens, %d fields\n", tally.dialogs, tally.fields);
    EXPECT_TRUE(templates.count(kTupletDefinitionDialogId)) << "a click with the tuplet tool asks for the tuplet";
    EXPECT_TRUE(templates.count(kStaffAttributesTemplate)) << "the staff tool opens a staff's attributes";
}

void DialogProperties::CheckTooLargeNumbers()
{
    int typed = 0;
    for (const MenuLine& item : MenuFileItems()) {
        if ((!kPopups.count(item.popup) && !kMoreCommands.count(item.id)) || kNotSent.count(item.id))
            continue;
        // A dialog that carries out its command on OK would do the work of
        // the number typed before any check of the records could follow.
        if (std::any_of(std::begin(kOkWrites), std::end(kOkWrites),
                        [&](const OkWrites& row) { return row.command == item.id; }))
            continue;
        SCOPED_TRACE(std::to_string(item.id) + " " + item.popup + " > " + item.text);
        ASSERT_NO_FATAL_FAILURE(BackToTheScore());
        const int32_t level = GetUndoLevel();
        if (!Send(item.id, Drive::kOkUntouched))
            continue;
        const int fields = g_state.fields;
        UndoBackTo(level);
        ASSERT_NO_FATAL_FAILURE(BackToTheScore());

        // A whole-number field given a number too large, then OK.
        for (int field = 0; field < fields; ++field) {
            Send(item.id, Drive::kTypeTooLargeThenOk, field);
            if (!g_state.typed)
                continue;
            ++typed;
            const std::string fieldName = g_state.fieldName;
            const std::vector<std::string> changed = Changed(item.id, false);
            if (!Lists(kOwnLimits, item.id, g_state.fieldItem)) {
                EXPECT_TRUE(g_state.refused) << fieldName << " took " << g_state.typedNumber << ": " << Join(changed);
                // The range of the record field, or the range the dialog
                // names itself ("The symmetry must lie between 0 and 100.").
                if (!Lists(kRefusedWithABeep, item.id, g_state.fieldItem)) {
                    EXPECT_FALSE(g_state.message.empty())
                        << fieldName << " refused with \"" << g_state.message << "\"";
                }
                EXPECT_EQ(Join(changed), "") << fieldName << " refused, yet stored";
            }
            std::printf("  %u too large %s given %s: %s%s \"%s\"\n", item.id, fieldName.c_str(), g_state.typedNumber.c_str(),
                        g_state.refused ? "refused" : "taken", changed.empty() ? "" : (" " + Join(changed)).c_str(),
                        g_state.message.c_str());
            UndoBackTo(level);
            ASSERT_NO_FATAL_FAILURE(BackToTheScore());
        }
    }
    EXPECT_GT(typed, 20) << "whole-number fields typed into";
}

TEST_F(DialogProperties, OnTheSampleScoreEveryDialogChangesOnlyWhatWasChanged)
{
    CheckEveryDialog();
}

TEST_F(DialogProperties, OnARicherScoreEveryDialogChangesOnlyWhatWasChanged)
{
    ASSERT_NO_FATAL_FAILURE(OpenRichScore());
    CheckEveryDialog();
}

TEST_F(DialogProperties, OnTheSampleScoreEveryDialogAClickOpensChangesOnlyWhatWasChanged)
{
    CheckEveryToolDialog();
}

TEST_F(DialogProperties, OnARicherScoreEveryDialogAClickOpensChangesOnlyWhatWasChanged)
{
    ASSERT_NO_FATAL_FAILURE(OpenRichScore());
    CheckEveryToolDialog();
}

// The dialog a double-click on a tuplet's handle opens (or Enter on a
// marked handle), through the tool's own entry point with the tuplet the
// handle stands for: a triplet on the sample's first note.
TEST_F(DialogProperties, ATupletsOwnDialogChangesOnlyWhatWasChanged)
{
    TGRAF first;
    ASSERT_TRUE(first.LoadLayer(1, 1, 0));
    ASSERT_GT(first.GetEntryCount(), 0);
    const int32_t entry = first.GetEntry(0)->entryNumber;
    ENTRYREC note;
    ASSERT_TRUE(LoadEntry(entry, &note));
    TupletDef triplet = DefaultTupletDef;
    triplet.tupNum = 3;
    triplet.tupSymDur = note.notatedDuration;
    triplet.refNum = 2;
    triplet.refDur = note.notatedDuration;
    ASSERT_TRUE(CreateTupletFromDef(entry, triplet, 1, 1));
    const fs::path withTriplet = frame_.root / "triplet.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(withTriplet.c_str(), nullptr), 0);
    frame_.frame->CloseAllScoreDocuments(false);
    score_ = withTriplet;
    ASSERT_NO_FATAL_FAILURE(OpenScore());

    Tally tally;
    ASSERT_NO_FATAL_FAILURE(CheckDialog(
        [&](Drive drive, int field, int page) {
            StartDrive(drive, field, page);
            EditTupletDefinition(entry, 0, 1, 1);
            PumpMessages();
            return g_state.firstTemplate == kTupletDefinitionDialogId;
        },
        // Every OK of the tuplet dialog stores the document's default tuplet
        // with the document options, as they were when it opened: a score
        // that had them implied has them written.
        [](const std::string& name) { return name.rfind("other 70/", 0) == 0; }, 0, &tally));
    EXPECT_EQ(tally.dialogs, 1);
    EXPECT_EQ(tally.fields, 4) << "its two counts and their two units";
}

TEST_F(DialogProperties, EveryWholeNumberFieldRefusesANumberTooLargeAndStoresNothing)
{
    CheckTooLargeNumbers();
}

}  // namespace
}  // namespace dialog_properties_test
