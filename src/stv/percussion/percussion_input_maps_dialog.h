// The Percussion Input Maps dialog: one map button per MIDI input port,
// started from the settings stored in the driver's INI file; OK writes the
// ports' settings back and rebuilds the MIDI thru key map, Cancel changes
// nothing. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "stv/percussion/sc_perc_midi_map_menu.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/playback/percussion_input_maps.h"
#include "resources/resource_ids.h"

constexpr UINT kPercussionInputMapsDialogId = IDD_PERCUSSION_INPUT_MAPS;
// Button of port i: 50516 + i.
constexpr int kPercussionInputMapFirstButton = 50516;
constexpr UINT kCommandPercussionInputMaps = ID_MIDI_PERCUSSION_INPUT_MAPS;

class SCPercussionInputMapsDialog : public SCStavioDialog {
public:
    explicit SCPercussionInputMapsDialog(CWnd* parent = nullptr);
    ~SCPercussionInputMapsDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    SCPercMIDIMapMenu& Button(int32_t port) { return *buttons[size_t(port)]; }

private:
    std::array<std::unique_ptr<SCPercMIDIMapMenu>, kPercussionInputPortCount> buttons;
};

// The handler of the main frame's menu command.
void ShowPercussionInputMapsDialog();
