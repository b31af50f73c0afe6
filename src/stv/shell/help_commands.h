// Help: a topic of the help page opens in the desktop's browser, from the
// program's web site when the computer is online and the user prefers it,
// else from the help file installed with the program.
#pragma once

#include <cstdint>
#include <string>

#include "win32/wintypes.h"

constexpr int kHelpFileNameStringId = 2134;  // "Vistel_CSH.htm"
constexpr int kOnlineHelpAddressText = 5280;

// Opens a target (a file, folder or address) with the shell's "open" verb in
// a normal window; false when the shell answers 32 or less. With
// `reportFailure` a failure shows message 8408.
bool OpenWithShell(const char* target, bool reportFailure);

// True when the routing table holds a route to 0.0.0.0 (a default gateway).
bool HasDefaultRoute();
// The online help for the topic, when preferred and the computer has a
// default route: text 5280 followed by the topic number.
bool ShowOnlineHelp(int32_t topic);
// The address the installed help opens at for the topic: the program
// folder's help file, or the documentation folder's when it is there, or
// the first copy in a folder of "HELPFILES"; "#topic" appended and
// "file:///" in front unless it is there already.
std::string InstalledHelpAddress(int32_t topic);
// A help file's path as an address at the topic; a path that is an address
// already is not prefixed again.
std::string HelpAddressOf(std::string path, int32_t topic);
// Shows a help topic (the mode is accepted and not used); a shell that
// cannot open the installed help shows message 8237.
void ShowHelpTopic(int mode, int32_t topic);
// ShowHelpTopic(0, the number the resource text holds; 0 when none).
void ShowHelpTopicFromText(int textId);

// The developer diagnostic commands the main frame passes on (14001 to
// 14011): 14002 scroll view, 14003 a report of the keyboard and locale
// state, 14007 and 14008 the chord and expression baseline dialogs of the
// first staff and system. Whether the command was one of them.
bool DoDiagnosticCommand(UINT id);
// The text of the keyboard and locale report.
std::string LocaleReportText();
