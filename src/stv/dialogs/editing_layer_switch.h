// Making one of the four layers the editing layer: the current tool hears
// of it before and after, and the views are redrawn when the change alters
// what is shown. UI thread only.
#pragma once

#include <cstdint>

// The layer is held to 0..3; the current layer again changes nothing.
void ChangeEditingLayer(int16_t layer);
