// The custom playback style dialog: the document's style record shown as a
// style to copy from, four percentage sliders, the swing, what to interpret
// and the advanced options. Picking a style loads its preset, "Revert"
// goes back to the document's record, OK stores the settings as a custom
// style, which becomes a named style again when it equals one.
#pragma once

#include "kinetica/settings/playback_styles.h"
#include "kinetica/toolkit/plugin_dialog.h"

namespace kinetica {

constexpr int32_t kCustomStyleTemplate = 101;
constexpr int32_t kStyleNamesString = 220;
constexpr int32_t kSwingNamesString = 221;

// Control ids of the dialog.
constexpr int32_t kCustomStyleCombo = 1057;
constexpr int32_t kCustomStyleRevert = 1002;
constexpr int32_t kCustomStyleFeel = 1022;
constexpr int32_t kCustomStyleAccents = 1023;
constexpr int32_t kCustomStyleRubato = 1024;
constexpr int32_t kCustomStyleMood = 1030;
constexpr int32_t kCustomStyleFeelLabel = 1026;
constexpr int32_t kCustomStyleAccentsLabel = 1027;
constexpr int32_t kCustomStyleRubatoLabel = 1028;
constexpr int32_t kCustomStyleMoodLabel = 1031;
constexpr int32_t kCustomStyleSwing = 1058;
constexpr int32_t kCustomStyleDotted = 1052;
constexpr int32_t kCustomStyleLonger = 1039;
constexpr int32_t kCustomStyleShorter = 1053;
constexpr int32_t kCustomStyleHelp = 1067;
// The blank last entry of the style combo: the custom style.
constexpr int32_t kCustomStyleEntry = 16;

// Runs the dialog over the parent, unless it is open already; the parent is
// enabled and focused again afterwards.
void ShowCustomStyleDialog(HWND parent);
// The same as the invocation's dialog hook.
bool RunCustomStyleDialog(HWND parent);
// The model's style record into the controls, and the controls into a
// record: the options the check boxes and "Longer" show, the sliders and
// the swing; other option bits, the fourth value, the style and later
// words stay.
void StyleToControls();
void ControlsToStyle(PlaybackStyleRecord& record);
void RefreshPercentLabels();
// The dialog object, for the plug-in's unload and for tests.
PluginDialog& CustomStyleDialog();

}  // namespace kinetica
