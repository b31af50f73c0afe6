// What the layers above the record database keep of the current document or
// derive from its records. The database reaches them only through these
// hooks: it calls them when a document is left, entered or closed, after
// records that playback reads changed, and after undo or redo. Each layer
// installs its own hooks from the file that owns the state, as soon as that
// file is part of the program; a hook left empty does nothing (answers false
// where it answers), as when the state it serves is not in the program.
// UI thread only.
#pragma once

#include <cstdint>

struct EDOCREC;

struct DocumentHooks {
    // ---- The current selection (installed by the selection's owner) ---------
    // Stores the selection, as stored, and the part it was made in, in the
    // document's row; restores them from the row; drops the selection.
    void (*storeSelection)(EDOCREC& row) = nullptr;
    void (*restoreSelection)(const EDOCREC& row) = nullptr;
    void (*clearSelection)() = nullptr;
    // The staff and measure where the selection starts; false when empty.
    bool (*selectionStart)(int16_t* staff, int16_t* measure) = nullptr;

    // ---- The document's options -------------------------------------------
    void (*saveOptions)() = nullptr;
    // Loads the document's options and its default fonts.
    void (*loadOptions)() = nullptr;
    // Loads the view settings of the current part.
    void (*loadViewSettings)() = nullptr;

    // ---- Derived from the records ------------------------------------------
    // Rebuilds the instrument list from the document just entered.
    void (*rebuildInstrumentList)() = nullptr;
    // Brings the instrument list up to date after undo or redo changed it.
    void (*refreshInstrumentList)() = nullptr;
    // The instrument host follows the document switch.
    void (*documentSwitched)(int16_t document) = nullptr;
    // Playback's derived data is dropped (see PlaybackDataChanged).
    bool (*playbackDataChanged)(char reason, char force) = nullptr;
    // The views and controls that show playback data are brought up to date.
    void (*refreshAfterPlaybackDataChange)() = nullptr;
    void (*forgetDocumentFonts)(int16_t document) = nullptr;
    // The standard font numbers are numbers of one document's font table:
    // another document becoming current keeps those of the one left (0: no
    // document) and brings back those of the one entered; a closed
    // document's kept numbers go.
    void (*standardFontsFollow)(int16_t left, int16_t entered) = nullptr;
    void (*forgetStandardFonts)(int16_t document) = nullptr;
    // A closed document's placed graphics and graphic tool state go.
    void (*forgetDocumentGraphics)(int16_t document) = nullptr;
    void (*invalidateBeatChart)() = nullptr;
    void (*updatePartVoicing)() = nullptr;
    // The placed graphics are read again from the records.
    void (*releaseGraphicCaches)() = nullptr;
    // Undo or redo changed the instrument host's stored state: it reads it again.
    void (*readInstrumentState)() = nullptr;
    // Undo or redo may change the staff's percussion map: the loaded one goes.
    void (*resetPercussionMaps)() = nullptr;
    // The record store stops: what playback keeps of the documents' play list goes.
    void (*clearPlayList)() = nullptr;
};

// The installed hooks; a layer sets its own fields.
DocumentHooks& GetDocumentHooks();

// Tells playback that the data it plays from changed, through the hook;
// false when nothing was dropped (or no playback is in the program).
bool NotifyPlaybackDataChanged(char reason, char force);
