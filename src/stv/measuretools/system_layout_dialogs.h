// The dialogs over the staff system operations: Insert Systems (438),
// Space Systems Evenly (437) and the system attributes of a range of
// systems (364). The first two keep their values for the next opening.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kInsertSystemsDialogId = IDD_INSERT_SYSTEMS;
constexpr UINT kSpaceSystemsDialogId = IDD_SPACE_SYSTEMS;
constexpr int32_t kSystemAttributesDialogId = IDD_SYSTEM_ATTRIBUTES;
constexpr int kTooFewSystemsMessage = IDS_TOO_FEW_SYSTEMS_MESSAGE;

enum : int {
    kInsertSystemCountField = 1004,
    kInsertMeasuresField = 1034,
    kInsertBeforeField = 1036,
    kInsertSpaceEvenlyCheck = 1126,
    kSpaceOnePageRadio = 1114,
    kSpaceOnePageField = 1115,
    kSpaceAllPagesRadio = 1116,
    kSpaceRangeRadio = 1117,
    kSpaceRangeFirstField = 1118,
    kSpaceRangeLastField = 1119,
    kSpaceFillField = 1127,
    kSpacePerPageField = 63502,
    kSpacePerPageRadio = 63503,
    kSpaceFillRadio = 63504,
    kSpaceResetRadio = 63527,
    kAttributesFirstField = 6,
    kAttributesLastField = 8,
    kAttributesDistanceA = 9,
    kAttributesDistanceB = 10,
    kAttributesFlagCheck = 11,
};

// The values the two dialogs keep between openings.
struct SystemLayoutValues {
    int16_t measuresPerSystem = 4;
    int16_t insertBefore = 1;
    int16_t systemCount = 1;
    bool spaceEvenly = true;
    int32_t pageChoice = kSpaceAllPagesRadio;
    int16_t firstPage = 0;
    int16_t lastPage = 0;
    int16_t fillPercent = 25;
    bool resetSpacing = false;
    bool perPageMode = false;
    int16_t systemsPerPage = 4;
};
SystemLayoutValues& GetSystemLayoutValues();

class SCInsertSystems : public SCStavioDialog {
public:
    explicit SCInsertSystems(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class SCSpaceSystemsEvenly : public SCStavioDialog {
public:
    explicit SCSpaceSystemsEvenly(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The page shown with the one-page choice.
    int16_t currentPage = 1;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableModeFields();
};

// Marks the system handles of the system-margins dialog's range whose side
// byte is zero exactly when `side` is true, and unmarks the rest (page
// handles stay when no system handle was marked before).
void MarkSystemsInMarginRange(bool side);
// The system of the first marked system handle; 0 for none.
int16_t GetSelectedSystemHandle();

// The two commands: false when the dialog was cancelled.
bool DoInsertSystemsCommand();
bool DoSpaceSystemsEvenlyCommand();
// Two distances and one flag of systems first .. last (0: 1, 0: the last
// that exists); true on OK, the range written back.
bool RunSystemAttributesDialog(HWND parent, int16_t* firstSystem, int16_t* lastSystem);
