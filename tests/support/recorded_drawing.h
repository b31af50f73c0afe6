// What drawing code handed the current graphics context, read back from a
// display list that records it while the test runs: the record types in
// order, the drawn characters with their positions and the object markers.
// MusicSurface is the screen context drawing into a memory device with the
// music font "Cambrel" as a font of the current document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/screen_surface.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/font_table.h"

class RecordedDrawing {
public:
    RecordedDrawing() { list.StartRecording(100.0f); }
    ~RecordedDrawing() { list.StopRecording(); }
    RecordedDrawing(const RecordedDrawing&) = delete;
    RecordedDrawing& operator=(const RecordedDrawing&) = delete;

    // Forgets what was recorded and records afresh.
    void Restart()
    {
        list.StopRecording();
        list.Clear();
        list.StartRecording(100.0f);
    }
    int32_t Count() const { return list.GetRecordCount(); }
    std::vector<int32_t> Types() const
    {
        std::vector<int32_t> types;
        for (int32_t i = 0; i < list.GetRecordCount(); ++i)
            types.push_back(list.GetRecord(i)->type);
        return types;
    }
    int32_t CountOf(int32_t type) const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < list.GetRecordCount(); ++i)
            n += list.GetRecord(i)->type == type ? 1 : 0;
        return n;
    }
    // The drawn characters in drawing order.
    std::vector<const DLDATA_DRAWCHAR*> Chars() const
    {
        std::vector<const DLDATA_DRAWCHAR*> chars;
        for (int32_t i = 0; i < list.GetRecordCount(); ++i)
            if (list.GetRecord(i)->type == kDLDrawChar)
                chars.push_back(static_cast<const DLDATA_DRAWCHAR*>(list.GetRecord(i)));
        return chars;
    }
    // The drawn lines in drawing order.
    std::vector<const DLDATA_LINE*> Lines() const
    {
        std::vector<const DLDATA_LINE*> lines;
        for (int32_t i = 0; i < list.GetRecordCount(); ++i)
            if (list.GetRecord(i)->type == kDLLine)
                lines.push_back(static_cast<const DLDATA_LINE*>(list.GetRecord(i)));
        return lines;
    }
    // The texts of the drawn strings in drawing order.
    std::vector<std::string> Strings() const
    {
        std::vector<std::string> found;
        for (int32_t i = 0; i < list.GetRecordCount(); ++i) {
            const DLDATA* record = list.GetRecord(i);
            if (record->type == kDLDrawString) {
                const auto* s = static_cast<const DLDATA_DRAWSTRING*>(record);
                found.emplace_back(s->text.GetItems(), size_t(s->length));
            }
        }
        return found;
    }
    // The index of the first record of a type; -1 when none.
    int32_t IndexOf(int32_t type) const
    {
        for (int32_t i = 0; i < list.GetRecordCount(); ++i)
            if (list.GetRecord(i)->type == type)
                return i;
        return -1;
    }

    DISPLIST list;
};

// The screen context drawing into a white memory device at 100 percent,
// with font number `font` of the current document defined as the music font.
class MusicSurface : public ScreenSurface {
public:
    MusicSurface(int width, int height, int16_t font) : ScreenSurface(width, height, font), musicFont(font) {}
    bool DefineMusicFont() const
    {
        return WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, musicFont, MakeEncoding(SYMBOL_CHARSET), 0,
                                              "Cambrel");
    }

private:
    int16_t musicFont;
};
