// The stored entry chain and frame deletion. The entries of a frame are a
// doubly linked chain of stored entries (each names the one before and after
// it); the frame record names the first and last entry of each chain piece
// and the staff measure reaches its frames through its frame holder. These
// operations keep both sides of every link in step and delete frames with
// everything attached to them. The caller opens the edit; nothing here is
// reported: a missing record ends the part of the work that needs it.
#pragma once

#include <cstdint>

class GFHOLD;
class TENTRY;
struct ENTRYREC;

// The frame options and allowed-notes records of a frame, keyed by frame id.
constexpr uint16_t kFrameOptionsTag = 145;
constexpr uint16_t kFrameAllowedNotesTag = 1045;

// Writes what a stored entry keeps of the entry (durations, position, flags
// and its notes in use, each note shown respelled stored in that spelling)
// into the record; its number and links stay as they are.
void CopyEntryContent(const TENTRY& entry, ENTRYREC* stored);
// True when every entry change made now is kept in the store: the recording
// is off, or an edit of the current document is open in its history, so
// that the changes fold into that one edit and none is refused.
bool EntryChangesFoldIntoOpenEdit();

// Takes the stored entry out of its chain: the neighbours whose links point
// back to it are joined around it, and it is saved without links when it
// had any. Nothing for a missing entry.
void UnlinkStoredEntry(int32_t entryNumber);
// Cuts the run first..last out of its chain and joins the run's outer
// neighbours (a neighbour that no longer exists is not linked to).
void DetachEntryRun(int32_t firstEntry, int32_t lastEntry);

// Deletes the loaded entry with its details, its neighbours joined around it.
void DeleteStoredEntry(ENTRYREC& stored);
// Deletes every stored entry of every range of the frame with its details;
// the frame's own records stay. A chain walk takes at most as many steps as
// there are stored entries, so a cyclic chain ends.
void DeleteFrameEntries(uint16_t frameId);
// Deletes layer (0-3)'s frame of the staff measure: its entries unless the
// holder's frames are shared, its id in the holder and its records.
void ClearLayerFrame(uint16_t staff, uint16_t measure, int16_t layer);
// Removes the frame id from every layer of the holder (the holder goes with
// its clef list when no frame is left) and deletes the frame's records.
void DeleteLayerFrame(uint16_t staff, uint16_t measure, uint16_t frameId);
// Deletes the holder's clef list and then the holder.
void DeleteFrameHolderWithClefList(uint16_t staff, uint16_t measure, GFHOLD& holder);
// Deletes the frame record, the frame options and the allowed-notes records.
void DeleteFrame(uint16_t frameId);
