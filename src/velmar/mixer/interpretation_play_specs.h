// Taking the mixer's and the instrument list's playback settings aside
// around the cancel of the interpretation edit, and writing them back.
#pragma once

struct InterpretationSnapshot;

// Empties the snapshot, then takes the master channel spec and, for the
// score's staff slots in order (list 65400), each audio track's spec, each
// staff's spec, the instrument play records its layers and primary entry
// play through (each once) and the channel specs of their virtual channels
// (each once). Missing records are left out. Marks the snapshot taken.
void CollectInterpretationPlaySpecs(InterpretationSnapshot& snapshot);
// Saves a taken snapshot in one undo edit (undo name 5279): staff specs,
// audio specs (with `volumeAndPanOnly` only their volume and pan, over the
// track's current record), instrument play records, channel specs, and the
// master spec as channel -1.
void BuildInterpretationPlaySpecs(const InterpretationSnapshot& snapshot, bool volumeAndPanOnly);
