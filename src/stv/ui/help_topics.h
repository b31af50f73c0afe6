// Help: a topic of the help page opens in the desktop's browser, from the
// program's web site when the computer is online and the user prefers it,
// else from the help file installed with the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kHelpFileNameStringId = 2134;  // "Vistel_CSH.htm"
constexpr int kOnlineHelpAddressText = IDS_ONLINE_HELP_ADDRESS_TEXT;
constexpr int kHelpNotInstalledText = IDS_HELP_NOT_INSTALLED_TEXT;

// True when the routing table holds a route to 0.0.0.0 (a default gateway).
bool HasDefaultRoute();
// The online help for the topic, when preferred and the computer has a
// default route: text 5280 followed by the topic number.
bool ShowOnlineHelp(int32_t topic);
// The help file installed with the program: the one in the "Help" folder
// beside the program (the build writes it there from the README), else
// the program folder's, the documentation folder's or the first copy in a
// folder of "HELPFILES"; empty when there is none.
std::string InstalledHelpFile();
// The places looked at for it, in that order.
std::vector<std::string> HelpFileCandidates();
// The address the installed help opens at for the topic: the installed
// help file (the program folder's name for it when there is none); "#topic"
// appended and "file:///" in front unless it is there already.
std::string InstalledHelpAddress(int32_t topic);
// A help file's path as an address at the topic; a path that is an address
// already is not prefixed again. The path's bytes other than letters, digits,
// "-._~" and "/" are written "%XX".
std::string HelpAddressOf(std::string path, int32_t topic);
// The small page that sends the browser on to the help file at the topic: a
// refresh to that address at once and a link to it for a browser that does
// not follow refreshes, both escaped for HTML.
std::string HelpTopicPageText(const std::string& helpFile, int32_t topic);
// The folder the page is written to: the user's data folder, else the
// settings folder. Never the help file's own folder, which need not be ours
// to write.
std::string HelpTopicPageFolder();
// Writes the page for the topic as "Help_Topic.htm" in the folder, the same
// file each time: written beside it, flushed to the disk and renamed over it.
// Its path; empty when it could not be written.
std::string WriteHelpTopicPage(const std::string& folder, const std::string& helpFile, int32_t topic);
// Shows a help topic (the mode is accepted and not used) through the
// desktop's opener, which is handed the page above: an opener that chooses
// a program by the file's type drops the "#topic" of an address. Without an
// installed help file message 8238 says that none is installed, and a shell
// that cannot open it shows message 8237.
void ShowHelpTopic(int mode, int32_t topic);
// Help > Documentation: the guide document when it is installed, else the
// installed help at its start.
void ShowDocumentation();
// ShowHelpTopic(0, the number the resource text holds; 0 when none).
void ShowHelpTopicFromText(int textId);
