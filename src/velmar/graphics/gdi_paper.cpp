/*
 * Hands out one shared paper record, built on the first call.
 */
#include "velmar/graphics/gdi_paper.h"

GdiPaperAppearance& GetGdiPaperAppearance()
{
    static GdiPaperAppearance appearance;
    return appearance;
}
