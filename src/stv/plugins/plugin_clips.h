// The clip exports: a plug-in copies or cuts a region into a clip file of
// the host's and pastes it back, anywhere and as often as it likes, by the
// 1-based token the copy answered. A clip lives until its token is disposed
// of or the program ends; a disposed token's slot is reused by the next copy.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"

#include "velmar/util/music_point.h"

extern "C" {
// Copies the region (mode 2 erases its music afterwards, 3 deletes its
// measures, any other mode only copies) into a new clip file; its token, or
// 0 when no temporary file could be made.
STVHOST_API int32_t SX_CopyCutMusic(const STVREGION* region, int16_t mode, uint32_t version);
// Pastes the token's clip into the region, replacing the music there when
// `replace` is set, else inserting. 0 for a token of no clip, else 1.
STVHOST_API int32_t SX_InsertMergeMusic(int32_t token, const STVREGION* region, uint8_t replace, uint32_t version);
// Deletes the token's clip file; false for a token of no clip.
STVHOST_API int16_t SX_DisposeStvClipFileToken(int32_t token, uint32_t version);
}

// Deletes the clip files the plug-ins made; their tokens name no clip
// afterwards.
void DeletePlugInClipFiles();
