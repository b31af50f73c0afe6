// The Help menu's commands and the developer diagnostic commands the main
// frame passes on; the help topics themselves are stv/ui/help_topics.h.
#pragma once

#include <cstdint>
#include <string>

#include "stv/ui/help_topics.h"
#include "stv/ui/update_check.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The developer diagnostic commands the main frame passes on (14001 to
// 14011): 14002 scroll view, 14003 a report of the keyboard and locale
// state, 14006 the copy below, 14007 and 14008 the chord and expression
// baseline dialogs of the first staff and system. Whether the command was
// one of them.
bool DoDiagnosticCommand(UINT id);
// Copies the current document's option record (other tag 25, cmper -2,
// incident 0) into every other open document, each in one undoable edit;
// the current document stays current. False without a current document or
// a record to copy.
bool CopyDocumentOptionToOtherDocuments();
// The text of the keyboard and locale report.
std::string LocaleReportText();

// The Help menu's commands (help topics, web pages, the update check, the
// About box) and the commands with no effect of the same map: each is
// enabled; a command runs unless `handlerInfo` only asks whether it is
// handled. FALSE for any other id.
BOOL RouteHelpMenuCommand(UINT id, int code, void* extra, void* handlerInfo);
// The help menu's command ids.
enum : UINT {
    kCommandHelpTopics = ID_HELP_TOPICS,
    kCommandHelpDocumentation = ID_HELP_DOCUMENTATION,
    kCommandAbout = ID_HELP_ABOUT_STAVIO_VISTEL,
    kCommandForumPage = ID_HELP_SUPPORT,
    kCommandHelpPage = 11912,
    kCommandSupportPage = 11913,
    kCommandNewsPage = ID_HELP_STAVIO_VISTEL_NEWS,
    kCommandGuidePage = 34032,
    kCommandCheckForUpdates = ID_HELP_CHECK_FOR_UPDATES,
    kCommandSupportSite = 35368,
    kCommandGettingStarted = ID_HELP_GETTING_STARTED,
    kCommandHelpIndex = 58537,
    kCommandHelpSearch = 58538,
};
