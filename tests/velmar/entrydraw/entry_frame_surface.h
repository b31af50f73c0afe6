// A document with a music surface for drawing entry frames: the music font
// and a text font defined, the default fonts of entry drawing pointed at
// them, the drawing options reset, entries drawn (global draw bit 0x200) and
// a default time signature. Everything is put back on tear-down.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/notehead_options.h"
#include "velmar/options/stem_beam_options.h"
#include "support/recorded_drawing.h"
#include "velmar/entrydraw/entry_frame_options.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/page_drawer.h"

// Prepares the global drawing state in SetUp and undoes it in TearDown, so that a derived test can
// draw an entry frame at once. The document is opened before fonts are defined in it, and the
// surface is ready before output begins. Whatever is overwritten in the globals is first kept in a
// member.
class EntryFrameSurfaceDocument : public RecordAccessDocument {
protected:
    EntryFrameSurfaceDocument(int16_t musicFontId, int16_t textFontId) : musicFont(musicFontId), textFont(textFontId)
    {
    }

    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetStemBeamOptions();
        ResetMusicCharOptions();
        ResetNoteheadOptions();
        ResetFrameDrawOptions();
        ResetEntryDrawOptions();
        surface = std::make_unique<MusicSurface>(800, 400, musicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, textFont, 0x2001, 0, "DejaVu Sans"));
        ASSERT_TRUE(surface->BeginOutput(0, 300));
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.viewScale = 100.0f;
        GlobalGState.pageXOffset = 0;
        // Must run before the assignments below, which overwrite these same four entries of the
        // global table.
        for (int32_t kind : kFontKinds)
            keptFonts.push_back(DefaultFonts[kind]);
        DefaultFonts[7] = FONTSPEC{textFont, 24, 0};
        DefaultFonts[18] = FONTSPEC{musicFont, 24, 0};
        DefaultFonts[24] = FONTSPEC{musicFont, 24, 0};
        DefaultFonts[25] = FONTSPEC{textFont, 24, 0};
        // The call returns the flags it replaces, and TearDown hands them back.
        keptDrawFlags = SetDrawFlags(0x0200);
        TIMESIG::SetDefault(&timeSig);
    }
    void TearDown() override
    {
        SetDrawFlags(keptDrawFlags);
        // Runs over the fonts actually kept, so it restores nothing if SetUp stopped at a failed
        // assertion before keeping them.
        for (size_t i = 0; i < keptFonts.size(); ++i)
            DefaultFonts[kFontKinds[i]] = keptFonts[i];
        // For the same reason the surface may still be null here.
        if (surface)
            surface->EndOutput();
        surface.reset();
        ForgetDocumentFont(textFont);
        ResetStemBeamOptions();
        RecordAccessDocument::TearDown();
    }

    // The order matters: keptFonts is filled and read back by position in this array.
    static constexpr int32_t kFontKinds[4] = {7, 18, 24, 25};
    int16_t musicFont;
    int16_t textFont;
    std::unique_ptr<MusicSurface> surface;
    std::vector<FONTSPEC> keptFonts;
    uint16_t keptDrawFlags = 0;
    TIMESIG timeSig;
    KeySpec keySpec;
};
