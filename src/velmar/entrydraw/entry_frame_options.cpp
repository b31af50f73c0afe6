/*
 * Keeps the frame-drawing options in one global that a reset overwrites whole.
 */
#include "velmar/entrydraw/entry_frame_options.h"

FrameDrawOptions DocFrameDrawOptions;

void ResetFrameDrawOptions()
{
    DocFrameDrawOptions = FrameDrawOptions{};
}
