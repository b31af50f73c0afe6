/*
 * Carries the map choice of each MIDI input port from the settings to a button and, on OK, back
 * again. The opener loads the settings before the dialog reads them and stores them after it
 * closes.
 */
#include "stv/percussion/percussion_input_maps_dialog.h"

#include "velmar/playback/midi_thru.h"

SCPercussionInputMapsDialog::SCPercussionInputMapsDialog(CWnd* parent)
    : SCStavioDialog(kPercussionInputMapsDialogId, parent, true)
{
    for (auto& button : buttons)
        button = std::make_unique<SCPercMIDIMapMenu>();
}

SCPercussionInputMapsDialog::~SCPercussionInputMapsDialog() = default;

BOOL SCPercussionInputMapsDialog::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    SCMenu* menu = FilledPercInputMapMenu();
    for (int32_t port = 0; port < kPercussionInputPortCount; ++port) {
        // The buttons share one menu, so it is filled once before the loop.
        buttons[size_t(port)]->Attach(GetSafeHwnd(), kPercussionInputMapFirstButton + port, menu, this, false);
        buttons[size_t(port)]->SelectMap(GetInputPortMapIndex(port), 0);
    }
    return TRUE;
}

void SCPercussionInputMapsDialog::OnOK()
{
    for (int32_t port = 0; port < kPercussionInputPortCount; ++port)
        SetInputPortMapIndex(port, buttons[size_t(port)]->GetSelectedMap());
    SCStavioDialog::OnOK();
}

void ShowPercussionInputMapsDialog()
{
    LoadPercussionInputMaps();
    SCPercussionInputMapsDialog dialog(nullptr);
    // 1 is IDOK; any other answer leaves before anything is saved or rebuilt.
    if (dialog.DoModal() != 1)
        return;
    SavePercussionInputMaps();
    // The thru key map depends on the input maps.
    RebuildEchoKeyMap();
}
