// The switches that let entry drawing draw the editing handles of the
// special tools and the MIDI tool, by name: the drawing-mode switch (the
// hooks' armed flag), one switch per kind of handle, the layer whose
// handles are drawn and the staff note handles are limited to. They are
// the special tools' hook flags (special_tool_handles.h) and nothing else.
// Each setter answers the previous value. UI thread only.
#pragma once

#include <cstdint>

struct SELECTIONS;

bool SetDrawingModeFlag(bool on);
bool GetDrawingModeFlag();

// The handle flags. Switching one on makes the current editing layer the
// handle layer; switching it off leaves the layer. The MIDI tool's own flag
// never touches the layer.
bool SetSpecialToolHandleFlag(bool on);
bool GetSpecialToolHandleFlag();
bool SetMidiToolHandleFlag(bool on);
bool GetMidiToolHandleFlag();
bool SetAccidentalHandleFlag(bool on);
bool GetAccidentalHandleFlag();
bool SetStemHandleFlag(bool on);
bool GetStemHandleFlag();
bool SetCustomStemHandleFlag(bool on);
bool GetCustomStemHandleFlag();
bool SetBeamHandleFlag(bool on);
bool GetBeamHandleFlag();
bool SetSecondaryBeamHandleFlag(bool on);
bool GetSecondaryBeamHandleFlag();
bool SetBeamExtendHandleFlag(bool on);
bool GetBeamExtendHandleFlag();
bool SetBeamStemHandleFlag(bool on);
bool GetBeamStemHandleFlag();
bool SetDotHandleFlag(bool on);
bool GetDotHandleFlag();
bool SetTieHandleFlag(bool on);
bool GetTieHandleFlag();

// -1 (every layer) to 3; another value is not stored.
int16_t SetHandleLayer(int16_t layer);
int16_t GetHandleLayer();
// 0 every staff, -1 the next one drawn, else that staff.
int16_t SetHandleStaff(int16_t staff);
int16_t GetHandleStaff();

// Places a handle: the record gets the device point of the page position
// (x, y) in the current drawing state, the horizontal page offset added to
// x, and the key of what the handle edits.
void SetHandlePoint(uint32_t key, SELECTIONS* record, int32_t x, int32_t y);
