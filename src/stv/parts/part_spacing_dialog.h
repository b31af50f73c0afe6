// Respacing the music of several parts at once: the user ticks the parts
// (the score among them) and picks note spacing, beat spacing or fixed
// measure widths; OK respaces the whole of every ticked part and lays it
// out again. The method chosen last is offered the next time. UI thread
// only.
#pragma once

#include <cstdint>

#include "stv/parts/parts_tables.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kMusicSpacingPartsTemplate = IDD_MUSIC_SPACING_PARTS;
enum : int {
    kMusicSpacingPartsTable = 50087,
    kMusicSpacingPartsTickAll = 50089,
    kMusicSpacingPartsTickParts = 50090,
    kMusicSpacingPartsClearAll = 50091,
    kMusicSpacingPartsNoteRadio = 50159,
    kMusicSpacingPartsFixedRadio = 50160,
    kMusicSpacingPartsBeatRadio = 50162,
};
// The methods: 1 note spacing, 2 beat spacing, 3 fixed measure widths.
enum : int32_t {
    kPartsSpacingByNotes = 1,
    kPartsSpacingByBeats = 2,
    kPartsSpacingFixedWidths = 3,
};
// The method used last in this run of the program.
extern int32_t PartsSpacingMethod;

class SCMusicSpacingPartsDlg : public SCStavioDialog {
public:
    explicit SCMusicSpacingPartsDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    SCPartSpacingTable& GetTable() { return table; }

private:
    // The checked method, 0 when none is.
    int32_t CheckedMethod();
    void SpaceCurrentPart(int32_t method);

    SCPartSpacingTable table;
};

// The document command and its undo text.
constexpr UINT kMusicSpacingPartsCommand = ID_DOCUMENT_MUSIC_SPACING_OF_PARTS;
constexpr int32_t kUndoMusicSpacingParts = 5186;
// The document command: the dialog over the main window inside one
// undoable edit, kept on OK and taken back otherwise. True for OK.
bool RunMusicSpacingPartsDialog();
void RunMusicSpacingPartsCommand();
