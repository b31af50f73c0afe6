/*
 * Forwards requests for attachment lines to a replaceable table of drawing functions. One
 * file-wide pointer names the table in force and starts at the headless one, so the calls work
 * before anything is installed. Each drawing call tests its own entry first, which lets a table
 * supply only some of the lines.
 */
#include "velmar/services/attachment_line_services.h"

namespace {

const AttachmentLineServices kHeadlessLines = {nullptr, nullptr, nullptr};

const AttachmentLineServices* g_lines = &kHeadlessLines;

}  // namespace

void SetAttachmentLineServices(const AttachmentLineServices* services)
{
    // Keeps the pointer, not a copy: the table must outlive its installation.
    g_lines = services ? services : &kHeadlessLines;
}

const AttachmentLineServices& GetAttachmentLineServices()
{
    return *g_lines;
}

void DrawExpressionAttachmentLine(int16_t staffWord, int16_t measure, int16_t inci, UpdateRectList* list,
                                  bool highlight)
{
    if (g_lines->drawExpressionLine)
        g_lines->drawExpressionLine(staffWord, measure, inci, list, highlight);
}

void DrawChordAttachmentLine(int16_t staff, int16_t measure, int16_t inci, UpdateRectList* list, bool highlight)
{
    if (g_lines->drawChordLine)
        g_lines->drawChordLine(staff, measure, inci, list, highlight);
}

bool DrawLyricAttachmentLine(int16_t staff, int16_t measure, int32_t entry, uint16_t lyricKind, int16_t lyricNumber,
                             POINT start, UpdateRectList* list, bool highlight)
{
    // A missing entry gives false, the same answer as for an entry that is not on screen.
    return g_lines->drawLyricLine &&
           g_lines->drawLyricLine(staff, measure, entry, lyricKind, lyricNumber, start, list, highlight);
}
