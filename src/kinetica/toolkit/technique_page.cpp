/*
 * Runs the technique page of the preferences: a tree of folders and techniques above a details
 * panel that edits the selected rows. HandleTechniquePageEvent receives the events and passes them
 * to commands that change the set's node list. Commands that add, remove or move nodes then refill
 * the tree, select the affected ids and show the details again. Edits in the panel go the other
 * way, through StoreTechniqueDetails into every shown node. Selection, shown rows and clipboard
 * are held as ids or copies, since the node vector moves its elements. A flag keeps the panel's
 * own filling from being stored as edits.
 */
#include "kinetica/toolkit/technique_page.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "kinetica/model/text_utils.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/technique_lists.h"
#include "kinetica/toolkit/technique_list_queries.h"
#include "kinetica/toolkit/tree_lists.h"
#include "win32/commctrl.h"
#include "win32/wingdi.h"

namespace kinetica {

namespace {

constexpr int32_t kActionAbbreviations = 311;
constexpr int32_t kFilterNames = 312;
constexpr int32_t kCustomFilterNames = 310;
constexpr int32_t kInstrumentNames = 304;
constexpr int32_t kAction1Names = 305;
constexpr int32_t kAction2Names = 306;
constexpr int32_t kAction3Names = 307;
constexpr int32_t kColumnTitles = 322;
constexpr int32_t kControllerNumbers = 290;
constexpr int32_t kControllerValues = 291;
constexpr int32_t kNumbers = 292;
constexpr int32_t kKeys = 293;
constexpr int32_t kChannelOffsets = 294;
constexpr int32_t kPitchOffsets = 295;
constexpr int32_t kBaseValues = 296;
constexpr int32_t kVolumeOffsets = 297;

constexpr int32_t kNotItem = 28;
constexpr int32_t kSoftSynthItem = 29;
constexpr int32_t kExternalItem = 30;
constexpr int32_t kBothItem = 31;
constexpr int32_t kUntitledTechniqueItem = 24;
constexpr int32_t kCopySuffixItem = 25;
constexpr int32_t kDefaultItem = 45;
constexpr int32_t kShowDetailsItem = 46;
constexpr int32_t kHideDetailsItem = 47;
constexpr int32_t kUntitledFolderItem = 48;

// Action kinds and filter kinds by code.
constexpr int16_t kSkip = 1;
// An action kind's code is also its item number in the list of abbreviations, so the codes and the
// order of that string must agree.
constexpr int16_t kKeySwitch = 2;
constexpr int16_t kController = 3;
constexpr int16_t kChannelChange = 4;
constexpr int16_t kRelativeChannel = 6;
constexpr int16_t kProgramChange = 8;
constexpr int16_t kBank0Program = 9;
constexpr int16_t kBank32Program = 10;
constexpr int16_t kDoubleProgram = 11;
constexpr int16_t kAddPitch = 12;
constexpr int16_t kTheseNotes = 13;
constexpr int16_t kDynamicModulation = 14;
constexpr int16_t kDynamicExpression = 17;
constexpr int16_t kAbsolutePitch = 19;
constexpr int16_t kBaseVolume = 20;
constexpr int16_t kFilterNone = 1;
constexpr int16_t kFilterDeviceContains = 2;
constexpr int16_t kFilterDeviceLacks = 3;
constexpr int16_t kFilterSoftSynth = 6;
constexpr int16_t kFilterBoth = 7;
constexpr int16_t kFilterExternal = 12;
constexpr int16_t kClassAny = 2;
constexpr int16_t kClassHarpsichord = 31;

// Column widths: the first two, the tree's indent and the image.
constexpr int32_t kNameWidth = 215;
// This and the name width must equal the header widths given in SetupTechniquePage, as row texts
// are fitted to them.
constexpr int32_t kActionsWidth = 100;
constexpr int32_t kRowIndent = 19;
constexpr int32_t kImageWidth = 20;
constexpr int16_t kTreeShownHeight = 118;
constexpr int16_t kTreeHiddenHeight = 328;

// Outlives the dialog window, so a page opened again keeps the panel as it was left.
bool g_detailsHidden = true;
// The node ids the details panel shows.
std::vector<int32_t> g_shown;
// True while ShowTechniqueDetails writes the controls. Event handling and storing both stop on it;
// without it, half-filled controls would be written back into the nodes.
bool g_showing = false;
// Full copies of the nodes, not ids, so a paste still works after the originals were edited or
// deleted, and into another set.
std::vector<TechniqueNode> g_clipboard;

HWND Tree(PluginDialog& dialog)
{
    return GetDialogItem(dialog, kTechniqueTree);
}

KnString Item(PluginDialog& dialog, int32_t item)
{
    return LoadStringPart(kProgressListString, item, dialog.module);
}

KnString Signed(int32_t value)
{
    KnString text(value > 0 ? "+" : "");
    text.AppendNumber(value);
    return text;
}

KnString Number(int32_t value)
{
    KnString text;
    text.AppendNumber(value);
    return text;
}

// The text after a kind's abbreviation; action 2 shows fewer values.
KnString ValueText(int16_t kind, int16_t value1, int16_t value2, bool second)
{
    // Stored values count from 0 and offsets are shifted to stay positive. A program stored as 0
    // shows as 1, an added pitch of 14 as +2 and one of 10 as -2, a relative channel of 16 as 0.
    switch (kind) {
    case kKeySwitch:
    case kAbsolutePitch:
        if (second && kind == kAbsolutePitch)
            return KnString();
        return NoteName(value1);
    case kController: {
        // A negative number or value leaves only the kind's abbreviation; controller 7 with value
        // 100 gives "7=100".
        if (value1 < 0 || value2 < 0)
            return KnString();
        KnString text = Number(value1);
        text.Append("=");
        text.AppendNumber(value2);
        return text;
    }
    case kAddPitch:
        return Signed(value1 - 12);
    default:
        break;
    }
    // From here on the second action shows no value, only its abbreviation. Its key switch,
    // controller and added pitch were answered above.
    if (second)
        return KnString();
    switch (kind) {
    case kChannelChange:
    case kProgramChange:
        return Number(value1 + 1);
    case kRelativeChannel:
        return Signed(value1 - 16);
    case kBank0Program: {
        KnString text = Number(value1 + 1);
        text.Append("-");
        text.AppendNumber(value2 + 1);
        return text;
    }
    case kBaseVolume:
        // 20 is the middle of the offsets and shows as a word instead of 0; 23 shows as +3.
        if (value1 == 20)
            return StringItem(kProgressListString, kDefaultItem);
        return Signed(value1 - 20);
    default:
        return KnString();
    }
}

// Recognized by the wording of the technique's item in its class's list, not by a code. Changing
// the text of these items in the resource changes which techniques count as custom, and with it
// their filter handling.
bool IsCustomTechnique(const InstrumentTechnique& technique)
{
    const int16_t list = TechniqueListString(technique.instrumentClass);
    if (list == 0)
        return false;
    const int32_t item = TechniqueListItem(kTechniqueCombo, technique.instrumentClass, technique.technique);
    if (item <= 0)
        return false;
    const KnString name = StringItem(list, item);
    return name.Equals("Custom") || name.Equals("Custom text");
}

// Takes the text by value, so fitting a column never alters the caller's string.
KnString FittedColumn(KnString text, int32_t width, HWND tree)
{
    FitTextToWidth(text, width, tree);
    return text;
}

// Enough when only the tick or the folder state changed, as the text needn't be measured again. A
// node without a row is skipped.
void SetRowImage(HWND tree, TechniqueNode& node)
{
    if (!node.treeItem)
        return;
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = reinterpret_cast<HTREEITEM>(node.treeItem);
    item.iImage = item.iSelectedImage = TechniqueRowImage(node);
    SendMessageA(tree, TVM_SETITEMA, 0, LPARAM(&item));
}

// Building the text can also change the node, because TechniqueFilterText settles the filter kind
// of a custom technique.
void RefreshRow(HWND tree, TechniqueNode& node)
{
    if (!node.treeItem)
        return;
    KnString text = TechniqueRowText(node, tree);
    TVITEMA item{};
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = reinterpret_cast<HTREEITEM>(node.treeItem);
    item.pszText = const_cast<char*>(text.CStr());
    item.iImage = item.iSelectedImage = TechniqueRowImage(node);
    SendMessageA(tree, TVM_SETITEMA, 0, LPARAM(&item));
}

// The page's controls that make the details panel.
constexpr int32_t kPanelControls[] = {kTechniqueName, kInstrumentCombo, kTechniqueCombo, kAction1Combo,
                                      kAction1Value1, kAction1Value2,  kAction2Combo,   kAction2Value1,
                                      kAction2Value2, kAction3Combo,   kAction3Value,   kFilterCombo,
                                      kFilterTextEdit, kUseTechniqueBox};
// The panel's controls without the two text fields and the check box. These answer to
// CBN_SELCHANGE and are set to item 0 when nothing is selected.
constexpr int32_t kPanelCombos[] = {kInstrumentCombo, kTechniqueCombo, kAction1Combo, kAction1Value1,
                                    kAction1Value2,   kAction2Combo,   kAction2Value1, kAction2Value2,
                                    kAction3Combo,    kAction3Value,   kFilterCombo};

// The tree's visibility stands for that of the whole page, so panel controls don't appear over
// another page.
bool PageShown(PluginDialog& dialog)
{
    HWND tree = Tree(dialog);
    return tree && IsWindowVisible(tree);
}

void ShowPanelItem(PluginDialog& dialog, int32_t id, bool show)
{
    if (HWND window = GetDialogItem(dialog, id))
        ShowControl(window, show && PageShown(dialog) && !g_detailsHidden);
}

// The value lists of an action kind: the string of each value combo (0:
// hidden) and the item a newly chosen kind starts at.
struct ValueLists {
    int32_t first = 0;
    int32_t second = 0;
    int32_t preset = 1;
    // Shows the action's base label; set only for the two dynamic kinds.
    bool baseLabel = false;
};

// List items count from 1 and stored values from 0, so a preset is the neutral value plus one.
// Item 17 of the channel offsets is stored as 16 and shown as 0; item 21 of the volume offsets is
// stored as 20, the default. A kind without a case has no values, and both its combos are hidden.
ValueLists ListsOfKind(int16_t kind, int32_t action)
{
    ValueLists lists;
    switch (kind) {
    case kKeySwitch:
    case kAbsolutePitch: lists.first = kKeys; break;
    case kChannelChange:
    case kProgramChange: lists.first = kNumbers; break;
    case kBank0Program:
    case kBank32Program:
    case kDoubleProgram: lists.first = lists.second = kNumbers; break;
    case kTheseNotes: lists.first = lists.second = kKeys; break;
    case kController:
        lists.first = kControllerNumbers;
        lists.second = kControllerValues;
        break;
    case kRelativeChannel:
        lists.first = kChannelOffsets;
        lists.preset = 17;
        break;
    case kAddPitch:
        lists.first = kPitchOffsets;
        lists.preset = action == 1 ? 13 : 3;
        break;
    case kDynamicModulation:
    case kDynamicExpression:
        lists.first = kBaseValues;
        lists.baseLabel = true;
        break;
    case kBaseVolume:
        lists.first = kVolumeOffsets;
        lists.preset = 21;
        break;
    default: break;
    }
    return lists;
}

// Ties one action's controls to its fields through member pointers, so that showing, storing and
// presetting run the same loop for all actions. The third action has one value: its second control
// is 0 and its second field null, and loops must test for that.
struct ActionControls {
    int32_t action;
    int32_t kindCombo;
    int32_t value1;
    int32_t value2;
    int32_t label;
    int16_t InstrumentTechnique::*kind;
    int16_t InstrumentTechnique::*first;
    int16_t InstrumentTechnique::*second;
};

constexpr ActionControls kActions[] = {
    {1, kAction1Combo, kAction1Value1, kAction1Value2, kAction1BaseLabel, &InstrumentTechnique::action1Kind,
     &InstrumentTechnique::action1Value1, &InstrumentTechnique::action1Value2},
    {2, kAction2Combo, kAction2Value1, kAction2Value2, kAction2BaseLabel, &InstrumentTechnique::action2Kind,
     &InstrumentTechnique::action2Value1, &InstrumentTechnique::action2Value2},
    {3, kAction3Combo, kAction3Value, 0, kAction3BaseLabel, &InstrumentTechnique::action3Kind,
     &InstrumentTechnique::action3Value, nullptr},
};

// Shows and fills the value combos of an action for its kind (0: mixed).
void ShowValueCombos(PluginDialog& dialog, const ActionControls& a, int16_t kind)
{
    // Kind 0 gives empty lists, which clears and hides both value combos.
    const ValueLists lists = kind ? ListsOfKind(kind, a.action) : ValueLists{};
    const int32_t strings[2] = {lists.first, a.value2 ? lists.second : 0};
    const int32_t ids[2] = {a.value1, a.value2};
    for (int32_t i = 0; i < 2; ++i) {
        if (!ids[i])
            continue;
        // Cleared even if no list follows, so that values of the former kind don't stay behind in
        // a hidden combo.
        ClearCombo(ids[i], dialog.window);
        if (strings[i])
            FillComboFromStringParts(ids[i], strings[i], dialog.window, dialog.module);
        ShowPanelItem(dialog, ids[i], strings[i] != 0);
    }
    ShowPanelItem(dialog, a.label, lists.baseLabel);
    // Only the first action has a label between its two values, shown when the kind uses both.
    if (a.action == 1)
        ShowPanelItem(dialog, kActionAndLabel, lists.second != 0);
}

// Resolves the ids afresh on each call, as the nodes may have moved since the rows were shown. Ids
// no longer in the set drop out. The pointers hold only until the next insert or erase.
std::vector<TechniqueNode*> ShownNodes(PrefSet& set)
{
    std::vector<TechniqueNode*> nodes;
    for (int32_t id : g_shown) {
        if (TechniqueNode* node = NodeById(set, id))
            nodes.push_back(node);
    }
    return nodes;
}

// The one value every node has, or 0x7FFF when they differ (or none).
constexpr int16_t kMixed = 0x7FFF;
int16_t Common(const std::vector<TechniqueNode*>& nodes, int16_t InstrumentTechnique::*field)
{
    // Callers turn this mark into item 0, an empty choice, which storing then leaves alone.
    if (nodes.empty())
        return kMixed;
    const int16_t value = nodes.front()->technique.*field;
    for (const TechniqueNode* node : nodes) {
        if (node->technique.*field != value)
            return kMixed;
    }
    return value;
}

// Items count from 1; 0 leaves the combo without a choice.
void SetCombo(PluginDialog& dialog, int32_t id, int32_t item)
{
    SetDialogItemValue(dialog, id, float(item));
}

int32_t ComboItem(PluginDialog& dialog, int32_t id)
{
    return int32_t(GetDialogItemValue(dialog, id));
}

bool Locked(const PrefSet& set)
{
    return (set.settings.setState & kSetLocked) != 0;
}

// Custom techniques have a filter list of their own, so the combo must be refilled before its item
// is set.
void FillFilterCombo(PluginDialog& dialog, bool custom)
{
    ClearCombo(kFilterCombo, dialog.window);
    FillComboFromStringParts(kFilterCombo, custom ? kCustomFilterNames : kFilterNames, dialog.window,
                             dialog.module);
}

// The four kinds named here are complete without a text. Rows with differing kinds give no single
// answer, so the text field stays closed for them as well.
bool FilterTakesText(int16_t kind)
{
    return kind != kFilterNone && kind != kFilterSoftSynth && kind != kFilterBoth && kind != kFilterExternal &&
           kind != kMixed;
}

void ReadSelection(PluginDialog& dialog, PrefSet& set, TreeSelection& entries)
{
    entries.clear();
    ReadTreeSelection(Tree(dialog), set, entries);
}

// Null without a selection. The pointer leads into the set's vector, so callers take what they
// need from it before they insert or remove nodes.
TechniqueNode* FirstSelected(PluginDialog& dialog, PrefSet& set)
{
    TreeSelection entries;
    ReadSelection(dialog, set, entries);
    return entries.empty() ? nullptr : NodeById(set, entries.front().data);
}

// The folder a row lies in, or the row itself when it is a folder.
int32_t FolderOf(const TechniqueNode* node)
{
    // No row means the top level, whose id is 0.
    if (!node)
        return 0;
    return node->IsFolder() ? node->nodeId : node->parentId;
}

// Starts behind the root. Folders and techniques are collected separately, so a folder and a
// technique may bear the same name.
KnStringList NamesIn(const PrefSet& set, int32_t parentId, bool folders)
{
    KnStringList names;
    for (size_t i = 1; i < set.techniques.size(); ++i) {
        const TechniqueNode& node = set.techniques[i];
        if (node.parentId == parentId && node.IsFolder() == folders)
            names.Add(KnString(node.technique.name));
    }
    return names;
}

// Names too long for the field are cut, and the last byte is set because strncpy writes no
// terminator then.
void SetNodeName(TechniqueNode& node, const KnString& name)
{
    std::strncpy(node.technique.name, name.CStr(), sizeof node.technique.name - 1);
    node.technique.name[sizeof node.technique.name - 1] = 0;
}

// Adds a node at the end of its folder's rows (a folder at the end of the
// list, a top-level technique before the first folder); answers its id.
int32_t InsertNode(PrefSet& set, TechniqueNode node, int32_t parentId)
{
    // A fresh id from the set's counter, also for copies, so a pasted node is never confused with
    // its original. Callers must go on with the answered id, not the one they passed in.
    node.nodeId = ++set.nodeCounter;
    node.treeItem = 0;
    size_t at = set.techniques.size();
    // Folders don't nest: each goes to the top level, whatever parent was asked for.
    if (node.IsFolder()) {
        node.parentId = 0;
        node.technique.instrumentClass = kFolderClass;
    } else {
        node.parentId = parentId;
        if (parentId == 0) {
            // Keeps top-level techniques ahead of all folders. With root, A, folder F, B in F and
            // folder G, a new top-level technique lands at index 2 before F, and a new one in F at
            // index 4 before G.
            for (at = 1; at < set.techniques.size() && !set.techniques[at].IsFolder(); ++at) {
            }
        } else {
            at = size_t(NextSibling(set, parentId));
        }
    }
    set.techniques.insert(set.techniques.begin() + std::ptrdiff_t(at), node);
    return node.nodeId;
}

// Removes a node; a folder takes its rows along.
void RemoveNode(PrefSet& set, int32_t nodeId)
{
    const int32_t index = IndexOfNode(set, nodeId);
    // Covers the root, which must stay at index 0, and ids already gone, such as a row removed
    // together with its selected folder.
    if (index <= 0)
        return;
    size_t end = size_t(index) + 1;
    if (set.techniques[size_t(index)].IsFolder()) {
        // Relies on a folder's rows standing directly behind it in one unbroken run.
        while (end < set.techniques.size() && set.techniques[end].parentId == nodeId)
            ++end;
    }
    set.techniques.erase(set.techniques.begin() + index, set.techniques.begin() + std::ptrdiff_t(end));
}

void SelectOnly(PluginDialog& dialog, PrefSet& set, const std::vector<int32_t>& ids)
{
    ClearTreeSelection(kTechniqueTree, dialog.window);
    for (int32_t id : ids)
        SetTreeItemSelected(dialog, kTechniqueTree, id, true);
    if (!ids.empty())
        EnsureTreeItemVisibleByData(dialog, kTechniqueTree, ids.front());
    ShowTechniqueDetails(dialog, set);
}

// Takes node ids because the refill replaces every tree item; handles taken earlier would be dead
// by the time of selecting.
void Rebuild(PluginDialog& dialog, PrefSet& set, const std::vector<int32_t>& select)
{
    RefillTechniqueTree(dialog, set);
    SelectOnly(dialog, set, select);
}

// A strip of the five row pictures: two folders, a blank, a ticked and an
// empty box.
void AddRowImages(HWND tree)
{
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageA(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    // Pictures already in the list mean an earlier setup; adding the strip again would only
    // lengthen it.
    if (!images || ImageList_GetImageCount(images) > 0)
        return;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, 80, 16);
    HGDIOBJ kept = SelectObject(dc, strip);
    RECT all{0, 0, 80, 16};
    HBRUSH paper = CreateSolidBrush(RGB(0xF0, 0xFF, 0xFD));
    FillRect(dc, &all, paper);
    DeleteObject(paper);
    HBRUSH folder = CreateSolidBrush(RGB(0xE8, 0xB8, 0x40));
    HGDIOBJ keptBrush = SelectObject(dc, folder);
    // Each picture is 16 wide, so picture i starts at i times 16. The folders take 0 and 1, and 2
    // stays plain paper. The order must match the image numbers TechniqueRowImage answers.
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t x = i * 16;
        Rectangle(dc, x + 1, 4, x + 15, 14);
        Rectangle(dc, x + 1, 2, x + 7, 5);
    }
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (int32_t i = 3; i < 5; ++i)
        Rectangle(dc, i * 16 + 2, 2, i * 16 + 14, 14);
    // The tick, two strokes inside picture 3; picture 4 keeps its empty box.
    MoveToEx(dc, 3 * 16 + 4, 8, nullptr);
    LineTo(dc, 3 * 16 + 7, 11);
    LineTo(dc, 3 * 16 + 12, 4);
    // The old brush and bitmap go back first: GDI doesn't delete a selected brush, and the image
    // list can't read a bitmap still selected into a device context.
    SelectObject(dc, keptBrush);
    DeleteObject(folder);
    SelectObject(dc, kept);
    ImageList_Add(images, strip, nullptr);
    // The image list has made its own copy, so the strip can go.
    DeleteObject(strip);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace

// The two tests differ on purpose of display: a first action of kind 1 still shows its
// abbreviation, while a second action of that kind shows nothing, not even the comma. The third
// action doesn't appear in the row.
KnString TechniqueActionsText(const InstrumentTechnique& t)
{
    KnString text;
    if (t.action1Kind > 0) {
        text = StringItem(kActionAbbreviations, t.action1Kind);
        text.Append(ValueText(t.action1Kind, t.action1Value1, t.action1Value2, false));
    }
    if (t.action2Kind > kSkip) {
        if (!text.IsEmpty())
            text.Append(", ");
        text.Append(StringItem(kActionAbbreviations, t.action2Kind));
        text.Append(ValueText(t.action2Kind, t.action2Value1, t.action2Value2, true));
    }
    return text;
}

// Writes to the technique as well as reading it: a custom one is set to the "device contains"
// filter here, before any text is chosen. That is why the row functions take a node they can
// change.
KnString TechniqueFilterText(InstrumentTechnique& t)
{
    if (IsCustomTechnique(t))
        t.filterKind = kFilterDeviceContains;
    // With both actions skipped the row shows no filter, though kind and text stay stored.
    if (t.action1Kind == kSkip && t.action2Kind == kSkip)
        return KnString();
    switch (t.filterKind) {
    case kFilterNone: return KnString();
    case kFilterDeviceLacks: {
        KnString text = StringItem(kProgressListString, kNotItem);
        text.Append(t.filterText);
        return text;
    }
    case kFilterSoftSynth: return StringItem(kProgressListString, kSoftSynthItem);
    case kFilterBoth: return StringItem(kProgressListString, kBothItem);
    case kFilterExternal: return StringItem(kProgressListString, kExternalItem);
    default: return KnString(t.filterText);
    }
}

// The columns are one string, so each part has to fill its column for the next to line up. The
// name loses what stands to its left: at the top level 215 - 20 = 195 remain, inside a folder 215
// - 39 = 176.
KnString TechniqueRowText(TechniqueNode& node, HWND tree)
{
    if (node.IsFolder())
        return KnString(node.technique.name);
    const int32_t indent = (node.parentId != 0 ? kRowIndent : 0) + kImageWidth;
    KnString text = FittedColumn(KnString(node.technique.name), kNameWidth - indent, tree);
    text.Append(FittedColumn(TechniqueActionsText(node.technique), kActionsWidth, tree));
    text.Append(TechniqueFilterText(node.technique));
    return text;
}

// Bit 0 of the use flags is the tick. Folders ignore it and go by their expanded flag.
int32_t TechniqueRowImage(const TechniqueNode& node)
{
    if (node.IsFolder())
        return (node.nodeFlags & kNodeExpanded) ? kImageOpenFolder : kImageFolder;
    return (node.technique.useFlags & 1) ? kImageTicked : kImageUnticked;
}

// Fills the lists that don't depend on a selection. The technique and value combos stay empty
// here, as their contents follow from the class and kind shown later.
void SetupTechniquePage(PluginDialog& dialog)
{
    std::vector<ColumnSpec> columns;
    const int32_t widths[] = {215, 100, 300};
    for (int32_t i = 0; i < 3; ++i)
        columns.push_back(ColumnSpec{LoadStringPart(kColumnTitles, i + 1, dialog.module), widths[i]});
    AttachTreeHeader(dialog, kTechniqueTree, columns, kTreeSeveralMarks | kTreeNoMixedDrags | 0x20);
    AddRowImages(Tree(dialog));
    FillComboFromStringParts(kInstrumentCombo, kInstrumentNames, dialog.window, dialog.module);
    FillFilterCombo(dialog, false);
    FillComboFromStringParts(kAction1Combo, kAction1Names, dialog.window, dialog.module);
    FillComboFromStringParts(kAction2Combo, kAction2Names, dialog.window, dialog.module);
    FillComboFromStringParts(kAction3Combo, kAction3Names, dialog.window, dialog.module);
    // Ids from an earlier opening must not become the target of the first edit.
    g_shown.clear();
}

bool TechniqueDetailsHidden()
{
    return g_detailsHidden;
}

// Without a window only the flag changes. With one, call ShowTechniqueDetails afterwards: the walk
// below shows every value combo and label, also those the current kinds don't use, and that call
// hides them again.
void SetTechniqueDetailsHidden(PluginDialog& dialog, bool hidden)
{
    g_detailsHidden = hidden;
    if (!dialog.window)
        return;
    const bool shown = PageShown(dialog);
    // Every panel control and label between the Use box and the filter
    // text, but the tree and the command buttons.
    HWND window = GetDialogItem(dialog, kUseTechniqueBox);
    HWND end = GetDialogItem(dialog, kFilterTextEdit);
    // Walks the siblings in the order of the dialog template, which catches labels that have no
    // entry in the control lists. Moving a panel control outside this stretch of the template
    // takes it out of the toggling.
    while (window) {
        const int32_t id = GetDlgCtrlID(window);
        if (id != kTechniqueTree && (id < kDetailsButton || id > kNewFolderButton))
            ShowControl(window, shown && !hidden);
        if (window == end)
            break;
        window = GetWindow(window, GW_HWNDNEXT);
    }
    RECT rect{};
    GetControlRect(Tree(dialog), rect);
    // The tree takes over the panel's room: height 328 with the details hidden, 118 with them
    // shown, at its measured width.
    MoveSizeItem(dialog.window, kTechniqueTree, 0, 0, int16_t(rect.right - rect.left),
                 hidden ? kTreeHiddenHeight : kTreeShownHeight);
    SetItemTextPlain(kDetailsButton, Item(dialog, hidden ? kShowDetailsItem : kHideDetailsItem), dialog.window);
}

// Fills the panel from the rows selected in the tree and remembers their ids, which later edits
// are written to. Where the rows differ a control is left empty.
void ShowTechniqueDetails(PluginDialog& dialog, PrefSet& set)
{
    if (!dialog.window || !Tree(dialog))
        return;
    // The former value is put back at each exit, so a nested call doesn't lift the outer one's
    // guard.
    const bool was = g_showing;
    g_showing = true;
    TreeSelection entries;
    ReadSelection(dialog, set, entries);
    g_shown.clear();
    for (const TreeSelectionEntry& entry : entries)
        g_shown.push_back(entry.data);
    const std::vector<TechniqueNode*> nodes = ShownNodes(set);
    const bool locked = Locked(set);
    const bool detailsShown = PageShown(dialog) && !g_detailsHidden;
    for (int32_t id : kPanelControls)
        if (HWND window = GetDialogItem(dialog, id))
            ShowControl(window, detailsShown);
    // A new technique is placed by the selected row, so it needs one as much as duplicating and
    // deleting do. A folder goes to the end and only needs an unlocked set.
    EnableDialogItem(dialog, kNewTechniqueButton, !locked && !nodes.empty());
    EnableDialogItem(dialog, kDuplicateTechniqueButton, !locked && !nodes.empty());
    EnableDialogItem(dialog, kDeleteTechniqueButton, !locked && !nodes.empty());
    EnableDialogItem(dialog, kNewFolderButton, !locked);
    if (nodes.empty()) {
        for (int32_t id : kPanelCombos)
            SetCombo(dialog, id, 0);
        SetDialogItemText(dialog, kTechniqueName, "");
        SetDialogItemText(dialog, kFilterTextEdit, "");
        SetDialogItemValue(dialog, kUseTechniqueBox, 0);
        for (int32_t id : kPanelControls)
            EnableDialogItem(dialog, id, false);
        for (const ActionControls& a : kActions)
            ShowValueCombos(dialog, a, 0);
        g_showing = was;
        return;
    }
    bool allFolders = true;
    for (const TechniqueNode* node : nodes)
        allFolders = allFolders && node->IsFolder();
    // Only a single row shows its name, as storing renames only then.
    SetDialogItemText(dialog, kTechniqueName, nodes.size() == 1 ? nodes.front()->technique.name : "");
    const int16_t instrument = Common(nodes, &InstrumentTechnique::instrumentClass);
    const int16_t technique = Common(nodes, &InstrumentTechnique::technique);
    SetCombo(dialog, kInstrumentCombo,
             instrument == kMixed || allFolders ? 0 : TechniqueListItem(kInstrumentCombo, instrument, instrument));
    ClearCombo(kTechniqueCombo, dialog.window);
    bool custom = false;
    if (instrument != kMixed && !allFolders) {
        // The technique list belongs to the class, so it's filled only when all rows share one.
        // Rows of several classes leave the combo empty.
        if (const int16_t list = TechniqueListString(instrument))
            FillComboFromStringParts(kTechniqueCombo, list, dialog.window, dialog.module);
        if (technique != kMixed) {
            SetCombo(dialog, kTechniqueCombo, TechniqueListItem(kTechniqueCombo, instrument, technique));
            // Asking the first row is enough, since class and technique are common to all here.
            custom = IsCustomTechnique(nodes.front()->technique);
        }
    }
    for (const ActionControls& a : kActions) {
        const int16_t kind = allFolders ? kMixed : Common(nodes, a.kind);
        // The kind is set and the value combos refilled for it before any value is chosen, because
        // refilling clears them.
        SetCombo(dialog, a.kindCombo, kind == kMixed ? 0 : TechniqueListItem(a.kindCombo, instrument, kind));
        ShowValueCombos(dialog, a, kind == kMixed ? int16_t(0) : kind);
        if (kind == kMixed)
            continue;
        const int16_t first = Common(nodes, a.first);
        // From stored value to list item: a stored 0 is item 1, while item 0 is left for rows that
        // differ.
        SetCombo(dialog, a.value1, first == kMixed ? 0 : first + 1);
        if (a.second) {
            const int16_t second = Common(nodes, a.second);
            SetCombo(dialog, a.value2, second == kMixed ? 0 : second + 1);
        }
    }
    FillFilterCombo(dialog, custom);
    const int16_t filter = allFolders ? kMixed : Common(nodes, &InstrumentTechnique::filterKind);
    SetCombo(dialog, kFilterCombo,
             filter == kMixed ? 0 : (custom ? 1 : TechniqueListItem(kFilterCombo, instrument, filter)));
    bool sameText = true;
    for (const TechniqueNode* node : nodes)
        sameText = sameText && std::strcmp(node->technique.filterText, nodes.front()->technique.filterText) == 0;
    SetDialogItemText(dialog, kFilterTextEdit, sameText && !allFolders ? nodes.front()->technique.filterText : "");
    // -1 stands for no technique seen yet and 2 for rows that differ, which is the check box's
    // indeterminate state. Flags 1, 1, 0 give 1, 1, 2, and 2 stays to the end because no later 0
    // or 1 equals it.
    int16_t use = -1;
    for (const TechniqueNode* node : nodes) {
        if (node->IsFolder())
            continue;
        const int16_t on = int16_t(node->technique.useFlags & 1);
        use = use == -1 ? on : (use == on ? use : int16_t(2));
    }
    SetDialogItemValue(dialog, kUseTechniqueBox, float(use < 0 ? 0 : use));
    if (!locked) {
        const bool one = nodes.size() == 1;
        for (int32_t id : kPanelControls)
            EnableDialogItem(dialog, id, !allFolders);
        // Comes after the loop to override it: the name opens for any single row, a folder
        // included, and closes for several.
        EnableDialogItem(dialog, kTechniqueName, one);
        EnableDialogItem(dialog, kFilterTextEdit, !allFolders && (custom || FilterTakesText(filter)));
    }
    g_showing = was;
}

// Writes the panel into every shown node. Item 0 or an empty text means that the rows differ or
// nothing is chosen, and leaves the stored value as it is; so several rows can take one new
// setting and keep their other differences.
void StoreTechniqueDetails(PluginDialog& dialog, PrefSet& set)
{
    if (!dialog.window || g_showing || Locked(set))
        return;
    const std::vector<TechniqueNode*> nodes = ShownNodes(set);
    if (nodes.empty())
        return;
    const KnString name = GetDialogItemText(dialog, kTechniqueName, false);
    const KnString filterText = GetDialogItemText(dialog, kFilterTextEdit, false);
    const int32_t instrumentItem = ComboItem(dialog, kInstrumentCombo);
    const int32_t techniqueItem = ComboItem(dialog, kTechniqueCombo);
    const int32_t filterItem = ComboItem(dialog, kFilterCombo);
    HWND tree = Tree(dialog);
    for (TechniqueNode* node : nodes) {
        InstrumentTechnique& t = node->technique;
        InstrumentTechnique before = t;
        if (!name.IsEmpty() && nodes.size() == 1)
            SetNodeName(*node, name);
        if (node->IsFolder()) {
            // A folder takes nothing from the panel but its name.
            t.instrumentClass = kFolderClass;
        } else {
            // The class goes first, because the code of a technique item is looked up in the list
            // of the new class.
            if (instrumentItem > 0)
                t.instrumentClass = TechniqueListCode(kInstrumentCombo, 0, instrumentItem);
            if (techniqueItem > 0)
                t.technique = TechniqueListCode(kTechniqueCombo, t.instrumentClass, techniqueItem);
            for (const ActionControls& a : kActions) {
                if (const int32_t kind = ComboItem(dialog, a.kindCombo); kind > 0)
                    t.*a.kind = TechniqueListCode(a.kindCombo, t.instrumentClass, kind);
                // Back from list item to stored value, so item 17 is stored as 16.
                if (const int32_t v = ComboItem(dialog, a.value1); v > 0)
                    t.*a.first = int16_t(v - 1);
                if (a.second) {
                    if (const int32_t v = ComboItem(dialog, a.value2); v > 0)
                        t.*a.second = int16_t(v - 1);
                }
            }
            // Comes after class and technique, which decide whether the technique is custom. A
            // custom one has a single filter kind, whatever the item.
            if (filterItem > 0)
                t.filterKind = IsCustomTechnique(t) ? kFilterDeviceContains
                                                    : TechniqueListCode(kFilterCombo, t.instrumentClass, filterItem);
            if (!filterText.IsEmpty()) {
                std::strncpy(t.filterText, filterText.CStr(), sizeof t.filterText - 1);
                t.filterText[sizeof t.filterText - 1] = 0;
            }
        }
        // Each keystroke in a text field ends up here, so only rows that really changed are
        // measured and drawn again.
        if (std::memcmp(&before, &t, sizeof t) != 0)
            RefreshRow(tree, *node);
    }
}

void ShowTechniqueTree(PluginDialog& dialog, PrefSet& set)
{
    if (!Tree(dialog))
        return;
    RefillTechniqueTree(dialog, set);
    // The selection kept by KeepTechniqueSelection consists of node ids and therefore survives the
    // new tree items.
    SelectOnly(dialog, set, set.selection);
}

// Call it while the tree still shows this set; the ids are read from the control.
void KeepTechniqueSelection(PluginDialog& dialog, PrefSet& set)
{
    TreeSelection entries;
    ReadSelection(dialog, set, entries);
    set.selection.clear();
    for (const TreeSelectionEntry& entry : entries)
        set.selection.push_back(entry.data);
}

// Dropping the shown ids too means that a later store finds no nodes and writes nothing.
void ForgetTechniqueSelection(PluginDialog& dialog, PrefSet& set)
{
    set.selection.clear();
    g_shown.clear();
    if (Tree(dialog))
        ClearTreeSelection(kTechniqueTree, dialog.window);
}

bool NewTechnique(PluginDialog& dialog, PrefSet& set)
{
    TechniqueNode* first = FirstSelected(dialog, set);
    if (!first || Locked(set))
        return false;
    // Taken before the insert, which can move the nodes and leave the pointer dangling.
    const int32_t folder = FolderOf(first);
    KnString name = Item(dialog, kUntitledTechniqueItem);
    NamesIn(set, folder, false).MakeUniqueName(name, nullptr, -1);
    TechniqueNode node;
    // A new technique starts neutral: any class, all three actions skipped, no filter, and ticked.
    node.technique.instrumentClass = kClassAny;
    node.technique.technique = 1;
    node.technique.action1Kind = kSkip;
    node.technique.action2Kind = kSkip;
    node.technique.action3Kind = kSkip;
    node.technique.filterKind = kFilterNone;
    node.technique.useFlags = 1;
    SetNodeName(node, name);
    const int32_t id = InsertNode(set, node, folder);
    Rebuild(dialog, set, {id});
    return true;
}

bool NewTechniqueFolder(PluginDialog& dialog, PrefSet& set)
{
    if (Locked(set))
        return false;
    KnString name = Item(dialog, kUntitledFolderItem);
    NamesIn(set, 0, true).MakeUniqueName(name, nullptr, -1);
    TechniqueNode node;
    node.nodeFlags = kNodeFolder | kNodeExpanded;
    // Bit 1 of a folder's use flags repeats its expanded state; ToggleFolderOrDetails keeps both
    // in step.
    node.technique.useFlags = 2;
    SetNodeName(node, name);
    const int32_t id = InsertNode(set, node, 0);
    Rebuild(dialog, set, {id});
    return true;
}

bool DeleteSelectedTechniques(PluginDialog& dialog, PrefSet& set)
{
    TreeSelection entries;
    ReadSelection(dialog, set, entries);
    if (entries.empty() || Locked(set))
        return false;
    // Removing by id stays right while the indices shift. A row that already went with its folder
    // is simply not found.
    for (const TreeSelectionEntry& entry : entries)
        RemoveNode(set, entry.data);
    Rebuild(dialog, set, {});
    return true;
}

void CopySelectedTechniques(PluginDialog& dialog, PrefSet& set)
{
    TreeSelection entries;
    ReadSelection(dialog, set, entries);
    // Copying nothing keeps the former clipboard.
    if (entries.empty())
        return;
    g_clipboard.clear();
    // Folders bring their rows only if nothing but folders is selected. In a mixed selection just
    // the selected rows are copied, so a row can't enter twice, once by its folder and once by
    // itself.
    const bool folders = AllSelectedAreFolders(entries);
    for (const TreeSelectionEntry& entry : entries) {
        const int32_t index = IndexOfNode(set, entry.data);
        if (index <= 0)
            continue;
        g_clipboard.push_back(set.techniques[size_t(index)]);
        if (!folders)
            continue;
        for (size_t i = size_t(index) + 1; i < set.techniques.size() && set.techniques[i].parentId == entry.data;
             ++i)
            g_clipboard.push_back(set.techniques[i]);
    }
}

bool PasteTechniques(PluginDialog& dialog, PrefSet& set)
{
    if (g_clipboard.empty() || Locked(set))
        return false;
    TechniqueNode* first = FirstSelected(dialog, set);
    // The first node decides where a paste may go. Techniques need a selected row to find their
    // folder; folders are refused when the first selected row is a technique.
    const bool startsWithFolder = g_clipboard.front().IsFolder();
    if (!first && !startsWithFolder)
        return false;
    if (startsWithFolder && first && !first->IsFolder())
        return false;
    const KnString suffix = Item(dialog, kCopySuffixItem);
    const int32_t target = FolderOf(first);
    int32_t folder = target;
    std::vector<int32_t> added;
    // Works on a copy, so the renaming doesn't reach the clipboard and a second paste starts from
    // the original names.
    for (TechniqueNode node : g_clipboard) {
        KnString name(node.technique.name);
        if (node.IsFolder()) {
            NamesIn(set, 0, true).MakeUniqueName(name, suffix.CStr(), -1);
            SetNodeName(node, name);
            // Rows that follow go into this new folder. For folder F with rows a and b, if F gets
            // id 20, both rows get 20 as their parent.
            folder = InsertNode(set, node, 0);
            added.push_back(folder);
        } else {
            NamesIn(set, folder, false).MakeUniqueName(name, suffix.CStr(), -1);
            SetNodeName(node, name);
            added.push_back(InsertNode(set, node, folder));
        }
    }
    Rebuild(dialog, set, added);
    return true;
}

// Goes through copy and paste and then restores the clipboard, so the user's earlier copy can
// still be pasted.
bool DuplicateSelectedTechniques(PluginDialog& dialog, PrefSet& set)
{
    const std::vector<TechniqueNode> kept = g_clipboard;
    CopySelectedTechniques(dialog, set);
    const bool pasted = PasteTechniques(dialog, set);
    g_clipboard = kept;
    return pasted;
}

// "All" means the siblings of the first selected row. From a top-level row this selects the
// folders and loose techniques, but no rows inside folders.
void SelectAllInFolder(PluginDialog& dialog, PrefSet& set)
{
    TechniqueNode* first = FirstSelected(dialog, set);
    if (!first)
        return;
    const int32_t parent = first->parentId;
    std::vector<int32_t> ids;
    for (size_t i = 1; i < set.techniques.size(); ++i) {
        if (set.techniques[i].parentId == parent)
            ids.push_back(set.techniques[i].nodeId);
    }
    SelectOnly(dialog, set, ids);
}

bool ToggleSelectedUse(PluginDialog& dialog, PrefSet& set)
{
    TechniqueNode* first = FirstSelected(dialog, set);
    if (!first || Locked(set))
        return false;
    // The first row decides for all: with ticks 1, 0, 0 every row ends unticked instead of each
    // flipping on its own.
    const int16_t on = int16_t((first->technique.useFlags & 1) ^ 1);
    TreeSelection entries;
    ReadSelection(dialog, set, entries);
    HWND tree = Tree(dialog);
    for (const TreeSelectionEntry& entry : entries) {
        TechniqueNode* node = NodeById(set, entry.data);
        if (!node || node->IsFolder())
            continue;
        // Replaces bit 0 alone and keeps the other use flags.
        node->technique.useFlags = int16_t((node->technique.useFlags & ~1) | on);
        SetRowImage(tree, *node);
    }
    ShowTechniqueDetails(dialog, set);
    return true;
}

// Moves the selection to the folder of the target row. Techniques are taken out and inserted one
// by one under new ids; folders move as whole blocks and keep theirs. Mixed selections are
// refused.
bool MoveSelectionTo(PluginDialog& dialog, PrefSet& set, int32_t targetId)
{
    TreeSelection entries;
    ReadSelection(dialog, set, entries);
    if (entries.empty() || Locked(set) || SelectionIsMixed(entries))
        return false;
    std::vector<int32_t> moved;
    if (NoSelectedIsFolder(entries)) {
        const int32_t folder = FolderOf(NodeById(set, targetId));
        for (const TreeSelectionEntry& entry : entries) {
            TechniqueNode* node = NodeById(set, entry.data);
            // Rows already in the folder stay where they are, so a drop inside their own folder
            // changes nothing.
            if (!node || node->parentId == folder)
                continue;
            // Copied before the removal, after which the pointer no longer leads to this node.
            TechniqueNode copy = *node;
            RemoveNode(set, entry.data);
            KnString name(copy.technique.name);
            NamesIn(set, folder, false).MakeUniqueName(name, nullptr, -1);
            SetNodeName(copy, name);
            moved.push_back(InsertNode(set, copy, folder));
        }
    } else {
        // Folders go with their rows behind the target's folder.
        const int32_t target = FolderOf(NodeById(set, targetId));
        std::vector<TechniqueNode> run;
        for (const TreeSelectionEntry& entry : entries) {
            const int32_t index = IndexOfNode(set, entry.data);
            // Dropping a folder on itself or on one of its own rows resolves to the same id and
            // leaves it in place.
            if (index <= 0 || entry.data == target)
                continue;
            size_t end = size_t(index) + 1;
            while (end < set.techniques.size() && set.techniques[end].parentId == entry.data)
                ++end;
            // Copied with its rows before the erase. Several folders gather here in the order of
            // the selection.
            run.insert(run.end(), set.techniques.begin() + index, set.techniques.begin() + std::ptrdiff_t(end));
            set.techniques.erase(set.techniques.begin() + index, set.techniques.begin() + std::ptrdiff_t(end));
            moved.push_back(entry.data);
        }
        if (run.empty())
            return false;
        // Searched only now, because the erases above have shifted the indices. With folders F, G
        // and H, dropping H on F puts it behind F's rows and before G; a target at the top level
        // sends the folders to the end.
        const size_t at = target == 0 ? set.techniques.size() : size_t(NextSibling(set, target));
        set.techniques.insert(set.techniques.begin() + std::ptrdiff_t(at), run.begin(), run.end());
    }
    if (moved.empty())
        return false;
    Rebuild(dialog, set, moved);
    return true;
}

void ClearTechniqueClipboard()
{
    g_clipboard.clear();
}

// Counts nodes, so a copied folder with three rows gives 4.
int32_t TechniqueClipboardCount()
{
    return int32_t(g_clipboard.size());
}

namespace {

// Return and double click do the same: a folder opens or closes, a technique shows or hides the
// details panel.
void ToggleFolderOrDetails(PluginDialog& dialog, PrefSet& set)
{
    TechniqueNode* node = FirstSelected(dialog, set);
    if (!node)
        return;
    if (node->IsFolder()) {
        const bool open = (node->nodeFlags & kNodeExpanded) == 0;
        // The state is kept in the node, not just in the control, because the next refill expands
        // folders by this flag.
        node->nodeFlags = open ? (node->nodeFlags | kNodeExpanded) : (node->nodeFlags & ~kNodeExpanded);
        node->technique.useFlags = int16_t(open ? (node->technique.useFlags | 2) : (node->technique.useFlags & ~2));
        SendMessageA(Tree(dialog), TVM_EXPAND, open ? TVE_EXPAND : TVE_COLLAPSE, LPARAM(node->treeItem));
        SetRowImage(Tree(dialog), *node);
    } else {
        SetTechniqueDetailsHidden(dialog, !g_detailsHidden);
        ShowTechniqueDetails(dialog, set);
    }
}

// A chosen class, kind or technique presets what depends on it.
void ChoiceMade(PluginDialog& dialog, PrefSet& set, int32_t id)
{
    if (id == kInstrumentCombo) {
        const int16_t instrument = TechniqueListCode(kInstrumentCombo, 0, ComboItem(dialog, kInstrumentCombo));
        ClearCombo(kTechniqueCombo, dialog.window);
        if (const int16_t list = TechniqueListString(instrument))
            FillComboFromStringParts(kTechniqueCombo, list, dialog.window, dialog.module);
        if (instrument == kClassAny || instrument == kClassHarpsichord) {
            SetTechniqueListControl(dialog.window, 1, kTechniqueCombo, instrument);
            // Written straight into the nodes, since storing skips an empty text and item 0 and so
            // couldn't reset the filter.
            for (TechniqueNode* node : ShownNodes(set)) {
                if (!node->IsFolder()) {
                    node->technique.instrumentClass = instrument;
                    node->technique.technique = 1;
                    node->technique.filterKind = kFilterNone;
                    node->technique.filterText[0] = 0;
                }
            }
            SetDialogItemText(dialog, kFilterTextEdit, "");
            FillFilterCombo(dialog, true);
            SetCombo(dialog, kFilterCombo, 0);
        }
    }
    for (const ActionControls& a : kActions) {
        if (id != a.kindCombo)
            continue;
        const int16_t kind = TechniqueListCode(a.kindCombo, 0, ComboItem(dialog, a.kindCombo));
        ShowValueCombos(dialog, a, kind);
        const ValueLists lists = ListsOfKind(kind, a.action);
        // The new kind's combos are empty of any choice after filling. The presets give the store
        // below a value to write, so the row doesn't keep the number of the former kind.
        if (lists.first)
            SetCombo(dialog, a.value1, lists.preset);
        if (a.second && lists.second)
            SetCombo(dialog, a.value2, 1);
    }
    StoreTechniqueDetails(dialog, set);
    // Class and technique decide which lists the other combos offer, so the panel is built again
    // from the stored nodes.
    if (id == kTechniqueCombo || id == kInstrumentCombo)
        ShowTechniqueDetails(dialog, set);
}

}  // namespace

// Answers true for an event that belongs to the page, even if it changed nothing, such as a
// command refused by a locked set.
bool HandleTechniquePageEvent(PluginDialog& dialog, PrefSet& set, DialogEvent& event)
{
    HWND tree = Tree(dialog);
    if (!tree || g_showing)
        return false;
    if (event.eventClass == kClassCommand && event.kind == kEventHit) {
        switch (event.command) {
        case kCommandSelectAll: SelectAllInFolder(dialog, set); return true;
        case kCommandCopy: CopySelectedTechniques(dialog, set); return true;
        case kCommandPaste: PasteTechniques(dialog, set); return true;
        case kCommandSpace: ToggleSelectedUse(dialog, set); return true;
        default: return false;
        }
    }
    if (event.message.message == WM_NOTIFY && event.message.lParam) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(event.message.lParam);
        // Delete and Return count only when the tree itself reports them, so in the text fields
        // they keep their usual meaning.
        if (header->hwndFrom == tree && header->code == TVN_KEYDOWN) {
            const WORD key = reinterpret_cast<const NMTVKEYDOWN*>(event.message.lParam)->wVKey;
            if (key == VK_DELETE) {
                DeleteSelectedTechniques(dialog, set);
                return true;
            }
            if (key == VK_RETURN) {
                ToggleFolderOrDetails(dialog, set);
                return true;
            }
        }
    }
    if (event.eventClass != kClassControl || event.kind != kEventHit)
        return false;
    if (event.detail && event.detail->tree == tree) {
        switch (event.detail->action) {
        case kTreeActionNotification:
            if (event.detail->code == kTreeCodeDoubleClick)
                ToggleFolderOrDetails(dialog, set);
            else if (TreeNotificationsOn())
                ShowTechniqueDetails(dialog, set);
            return true;
        case kTreeActionDrop: MoveSelectionTo(dialog, set, int32_t(event.detail->value2)); return true;
        default: return false;
        }
    }
    const int32_t id = EventControlId(event);
    const UINT code = HIWORD(event.message.wParam);
    switch (id) {
    case kDetailsButton:
        SetTechniqueDetailsHidden(dialog, !g_detailsHidden);
        ShowTechniqueDetails(dialog, set);
        return true;
    case kNewTechniqueButton: NewTechnique(dialog, set); return true;
    case kNewFolderButton: NewTechniqueFolder(dialog, set); return true;
    case kDuplicateTechniqueButton: DuplicateSelectedTechniques(dialog, set); return true;
    case kDeleteTechniqueButton: DeleteSelectedTechniques(dialog, set); return true;
    case kUseTechniqueBox: {
        const int32_t state = IsItemChecked(dialog.window, kUseTechniqueBox);
        // Indeterminate means the rows differ; they keep their own ticks until the box shows a
        // definite state.
        if (state == BST_INDETERMINATE)
            return true;
        for (TechniqueNode* node : ShownNodes(set)) {
            if (!node->IsFolder()) {
                // The tick is stored here because StoreTechniqueDetails doesn't handle the use
                // flags. The comparison yields 1 or 0 for bit 0.
                node->technique.useFlags = int16_t((node->technique.useFlags & ~1) | (state == BST_CHECKED));
                SetRowImage(tree, *node);
            }
        }
        return true;
    }
    case kTechniqueName:
    case kFilterTextEdit:
        if (code == EN_CHANGE)
            StoreTechniqueDetails(dialog, set);
        return true;
    default:
        break;
    }
    for (int32_t combo : kPanelCombos) {
        if (combo == id) {
            // Other messages of a panel combo, such as opening its list, are taken as handled
            // without storing anything.
            if (code == CBN_SELCHANGE)
                ChoiceMade(dialog, set, id);
            return true;
        }
    }
    return false;
}

}  // namespace kinetica
