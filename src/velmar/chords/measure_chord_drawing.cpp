#include "velmar/chords/measure_chord_drawing.h"

#include "velmar/measuredraw/page_drawer.h"

void DrawMeasureChords(int16_t measure)
{
    if ((GetDrawFlags() & 0x0001) == 0 || measure <= 0)
        return;
}
