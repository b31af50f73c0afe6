// The exports through which plug-ins ask where things are drawn on the page
// and place graphic files on pages, shapes and staff measures. Each metric
// export runs inside the plug-in guard as an editing call (the current tool
// is out of the way while pages are laid out) and hands its arguments to
// the metric operations; the graphic exports name a record type by its
// four-character record tag.
#pragma once

#include <cstdint>

#include "stv/plugins/plugin_metrics.h"
#include "velmar/plugins/host_api.h"

// The record type (188, 216 or 1053) a record tag names; 0 for a tag of any
// other kind.
int16_t PlugInGraphicTypeOfTag(uint32_t tag);

extern "C" {
STVHOST_API int16_t SX_GetEntryMetrics(int16_t staff, int16_t measure, int32_t entry, EntryMetrics* out,
                                       MeasureMetrics* measureOut, int16_t recompute, uint32_t interfaceVersion);
STVHOST_API int16_t SX_GetEntryMetrics2009a(int16_t staff, int16_t measure, int32_t entry, EntryMetrics2009a* out,
                                            MeasureMetrics2009a* measureOut, int16_t recompute,
                                            uint32_t interfaceVersion);
STVHOST_API int16_t SX_GetTGFEntryMetrics(const stvabi::TGF* tgf, EntryMetrics* out, MeasureMetrics* measureOut,
                                          int16_t recompute, uint32_t interfaceVersion);
STVHOST_API int16_t SX_GetTGFEntryMetrics2009a(const stvabi::TGF* tgf, EntryMetrics2009a* out,
                                               MeasureMetrics2009a* measureOut, int16_t recompute,
                                               uint32_t interfaceVersion);
STVHOST_API int16_t SX_GetMeasureMetrics(int16_t staff, int16_t measure, MeasureMetrics2009a* out, int16_t recompute,
                                         uint32_t interfaceVersion);
STVHOST_API void SX_FreeEntryMetrics(EntryMetrics2009a* record, uint32_t interfaceVersion);
STVHOST_API void SX_FreeMeasureMetrics(MeasureMetrics2009a* record, uint32_t interfaceVersion);
// The path (260 bytes) and file kind of the kept file of a placed graphic;
// 0, the buffer left alone, for a tag of another record type, a graphic
// that does not exist or a file that cannot be resolved.
STVHOST_API int16_t SX_GetGraphicPath(char* path, int16_t* kind, const int16_t* keyRecord, uint32_t tag,
                                      uint32_t interfaceVersion);
// Places the file as a new graphic under the key record (its number is
// written back) and redraws the document's views; 1. A null placement
// creates nothing and also answers 1. 0 for a placement size other than
// 36, a tag of another record type, a kind that is no graphic kind, or a
// graphic that could not be built.
STVHOST_API int16_t SX_CreateGraphic(const char* path, int16_t kind, uint32_t tag, int16_t* keyRecord,
                                     const int16_t* placement, int32_t placementSize, uint32_t interfaceVersion);
}
