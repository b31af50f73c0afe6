// The standard fonts (system, serif, sans serif, fretboard, label, menu and
// the music font's twin) as font numbers of the document that resolved them
// last: opening a score resolves them into its font table, and they stay so
// after it is closed. A test that opens one keeps what it found and puts it
// back, so that a later test's new document does not take numbers it does
// not have.
#pragma once

#include <cstdint>

#include "velmar/options/default_fonts.h"

struct StandardFontNumbers {
    int16_t system = SystemFont;
    int16_t serif = SerifFont;
    int16_t sansSerif = SansSerifFont;
    int16_t fretboard = FretboardFont;
    int16_t fretboardSize = FretboardSize;
    int16_t label = LabelFont;
    int16_t menu = MenuFont;
    int16_t menuSize = MenuFontSize;
    int16_t musicTwin = MusicFontTwin;

    // None resolved, as before the first score is set up: a test's fresh
    // document, which holds none of them, starts so.
    static void Forget()
    {
        SystemFont = SerifFont = SansSerifFont = FretboardFont = LabelFont = -1;
        MenuFont = MusicFontTwin = -1;
        FretboardSize = MenuFontSize = 0;
    }
    void PutBack() const
    {
        SystemFont = system;
        SerifFont = serif;
        SansSerifFont = sansSerif;
        FretboardFont = fretboard;
        FretboardSize = fretboardSize;
        LabelFont = label;
        MenuFont = menu;
        MenuFontSize = menuSize;
        MusicFontTwin = musicTwin;
    }
};
