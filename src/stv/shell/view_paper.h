// The paper behind the music of the current music view, drawn into the
// current graphics context: the pages and the desk around them in page view,
// the strip behind the staves in the scroll views. Off-screen copies of the
// view start from it so that what is drawn over them matches the window.
#pragma once

#include <cstdint>

#include "velmar/services/view_services.h"
#include "win32/wintypes.h"

// Paints the paper of a page (0: every page in sight) and the desk: the part
// of the update rectangle (device pixels) outside the pages, in the
// background texture or colour. Sets the drawing origin from the scroll
// positions first. Nothing without a music view or a graphics context.
void DrawPagesAndDesk(int32_t page, const RECT& update);

// The paper of the current music view: in page view the pages with their
// frames and the desk over the whole client rectangle; in scroll and studio view the band that
// holds the staves, from the view's top offset above the first staff to the
// same distance below the lowest one (hidden staves counted). Nothing
// without a music view.
void DrawMusicViewPaper();
