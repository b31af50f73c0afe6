// The small services around the conversion of an older document: the
// modeless notice the user sees while it runs, the one-step progress advance
// of every conversion step, the decision of the header's text-encoding flag
// and the program setting that goes with the conversion warnings.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class DocumentFileHeader;
class VELMARFILE;

constexpr int kUpgradeNoticeDialogId = IDD_UPGRADE_NOTICE;
constexpr int kUpgradeNoticeNameItem = 101;  // a template taking the file name
constexpr int kUpgradeNoticeInfoItem = 102;  // where the file comes from
constexpr int kUpgradeEncodingQuestionId = IDS_TEXT_PLATFORM_QUESTION;
constexpr int kUpgradeNoticePathLimit = 260;

// Shows the notice for the file (null owner: the main window): `done` is set
// to 0 and later receives the id of any command the notice gets (OK gives
// 1). The owner is disabled while the notice is open. Null, with nothing
// changed but `done`, when the dialog cannot be created.
HWND ShowUpgradeNotice(const VELMARFILE& file, const char* fileInfo, int32_t* done, HWND owner);
// Lets the user press OK; with `wait` keeps dispatching the program's
// messages until `done` turns non-zero. Then enables the owner (null: the
// main window) and destroys the notice. Nothing for a null dialog.
void CloseUpgradeNotice(HWND dialog, int32_t* done, HWND owner, bool wait);

// Advances the status-bar progress by one. The argument only names the step
// for a reader of the call; it is not used.
void StepUpgradeProgress(int32_t step = 0);

// The conversion of the document's texts between the two platforms'
// character sets; answers 2 when it found nothing to convert. The data
// check's conversion unless a test puts another in its place (null puts the
// data check's back).
typedef int32_t (*DocumentTextConverter)();
void SetUpgradeTextConverter(DocumentTextConverter converter);

// The text-encoding flag for the header: -1 not recorded, else 0 or 1. No
// header gives 0. Both stamps of one platform give that platform's value;
// otherwise, when converting is allowed, a document created on one platform
// and saved on the other is converted, and when even that does not decide
// the user is asked (owner: the notice, else the focus window).
int32_t DecideTextEncodingFlag(HWND notice, const DocumentFileHeader* header, bool mayConvert);

// The program setting "Stv2K1Warning" of section "Settings" (default 2).
int32_t GetStv2K1WarningSetting();
void SetStv2K1WarningSetting(int32_t value);
