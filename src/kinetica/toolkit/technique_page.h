// The instrument-techniques page of the preferences: the working set's
// techniques as a tree of folders and techniques with the columns Name,
// Actions and Filter, the details of the selected rows, and the commands
// that add, duplicate, copy, paste, delete, toggle and move rows.
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/toolkit/plugin_dialog.h"

namespace kinetica {

constexpr int32_t kTechniqueTree = 1231;
constexpr int32_t kTechniqueTreeHeader = 1230;
constexpr int32_t kTechniqueName = 1233;
constexpr int32_t kAction1Value1 = 1240;
constexpr int32_t kAction1Value2 = 1241;
constexpr int32_t kAction1BaseLabel = 1242;
constexpr int32_t kAction2Value1 = 1250;
constexpr int32_t kAction2Value2 = 1251;
constexpr int32_t kAction2BaseLabel = 1252;
constexpr int32_t kAction3Value = 1256;
constexpr int32_t kAction3BaseLabel = 1257;
constexpr int32_t kActionAndLabel = 1267;
constexpr int32_t kFilterTextEdit = 1260;
constexpr int32_t kUseTechniqueBox = 1261;
constexpr int32_t kDetailsButton = 1262;
constexpr int32_t kNewTechniqueButton = 1263;
constexpr int32_t kDeleteTechniqueButton = 1264;
constexpr int32_t kDuplicateTechniqueButton = 1265;
constexpr int32_t kNewFolderButton = 1266;

// Images of the tree's rows.
constexpr int32_t kImageFolder = 0;
constexpr int32_t kImageOpenFolder = 1;
constexpr int32_t kImageTicked = 3;
constexpr int32_t kImageUnticked = 4;

// Column texts of a row. A technique whose item is "Custom" or "Custom
// text" gets filter kind 2 here, so its filter column shows its text.
KnString TechniqueActionsText(const InstrumentTechnique& technique);
KnString TechniqueFilterText(InstrumentTechnique& technique);
// The three columns fitted to their widths, as the tree shows them.
KnString TechniqueRowText(TechniqueNode& node, HWND tree);
int32_t TechniqueRowImage(const TechniqueNode& node);

// After the page's controls are in the dialog: header, images, combos.
void SetupTechniquePage(PluginDialog& dialog);
bool TechniqueDetailsHidden();
void SetTechniqueDetailsHidden(PluginDialog& dialog, bool hidden);
// The selected rows into the panel, and the panel into the selected rows.
void ShowTechniqueDetails(PluginDialog& dialog, PrefSet& set);
void StoreTechniqueDetails(PluginDialog& dialog, PrefSet& set);
// Shows the set's rows and its remembered selection.
void ShowTechniqueTree(PluginDialog& dialog, PrefSet& set);
// Keeps the tree's selection with the set.
void KeepTechniqueSelection(PluginDialog& dialog, PrefSet& set);
void ForgetTechniqueSelection(PluginDialog& dialog, PrefSet& set);

// The commands; each answers whether it changed the set.
bool NewTechnique(PluginDialog& dialog, PrefSet& set);
bool NewTechniqueFolder(PluginDialog& dialog, PrefSet& set);
bool DeleteSelectedTechniques(PluginDialog& dialog, PrefSet& set);
void CopySelectedTechniques(PluginDialog& dialog, PrefSet& set);
bool PasteTechniques(PluginDialog& dialog, PrefSet& set);
bool DuplicateSelectedTechniques(PluginDialog& dialog, PrefSet& set);
void SelectAllInFolder(PluginDialog& dialog, PrefSet& set);
// From space: every selected technique gets the opposite of the first
// selected row's use.
bool ToggleSelectedUse(PluginDialog& dialog, PrefSet& set);
// Moves the dragged selection into the folder of the target node.
bool MoveSelectionTo(PluginDialog& dialog, PrefSet& set, int32_t targetId);
// The technique clipboard, for the library's unload and for tests.
void ClearTechniqueClipboard();
int32_t TechniqueClipboardCount();

// The page's part of the dialog's events; true when handled.
bool HandleTechniquePageEvent(PluginDialog& dialog, PrefSet& set, DialogEvent& event);

}  // namespace kinetica
