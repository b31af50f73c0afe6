/*
 * Turns plug-in calls into calls on the metric and graphic operations, converting between the
 * plain C types plug-ins pass and the program's own. The exports that fetch metrics hold a guard
 * for the length of the call, fold the numeric recompute argument to a bool and answer 1 or 0. The
 * 2009a records can come back holding attachment arrays, so a plug-in that has read one hands it
 * to the matching free export. The graphic exports first turn a record tag into a record type and
 * stop with 0 when it names no graphic type.
 */
#include "stv/plugins/plugin_page_metrics.h"

#include "stv/plugins/edata.h"
#include "velmar/placed/graphic_plugin_calls.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/services/view_services.h"

int16_t PlugInGraphicTypeOfTag(uint32_t tag)
{
    int32_t type = 0;
    if (IsOtherDataTag(tag))
        type = OtherDataRecordType(tag);
    else if (IsDetailDataTag(tag))
        type = DetailDataRecordType(tag);
    // The test sees the full 32-bit type before it is narrowed: 65724 would shrink to 188 in 16
    // bits, but is turned away here first. A tag of neither family arrives as 0.
    return IsPlugInGraphicType(type) ? int16_t(type) : int16_t(0);
}

extern "C" {

STVHOST_API int16_t SX_GetEntryMetrics(int16_t staff, int16_t measure, int32_t entry, EntryMetrics* out,
                                       MeasureMetrics* measureOut, int16_t recompute, uint32_t)
{
    PlugInApiGuard guard(true);
    return GetEntryMetricsForPlugIn(staff, measure, entry, out, measureOut, recompute != 0) ? 1 : 0;
}

STVHOST_API int16_t SX_GetEntryMetrics2009a(int16_t staff, int16_t measure, int32_t entry, EntryMetrics2009a* out,
                                            MeasureMetrics2009a* measureOut, int16_t recompute, uint32_t)
{
    PlugInApiGuard guard(true);
    return GetEntryMetrics2009aForPlugIn(staff, measure, entry, out, measureOut, recompute != 0) ? 1 : 0;
}

STVHOST_API int16_t SX_GetTGFEntryMetrics(const stvabi::TGF* tgf, EntryMetrics* out, MeasureMetrics* measureOut,
                                          int16_t recompute, uint32_t)
{
    PlugInApiGuard guard(true);
    // A null frame answers 0 here, because && stops before the dereference.
    return tgf && GetTGFEntryMetricsForPlugIn(*tgf, out, measureOut, recompute != 0) ? 1 : 0;
}

STVHOST_API int16_t SX_GetTGFEntryMetrics2009a(const stvabi::TGF* tgf, EntryMetrics2009a* out,
                                               MeasureMetrics2009a* measureOut, int16_t recompute, uint32_t)
{
    PlugInApiGuard guard(true);
    return tgf && GetTGFEntryMetrics2009aForPlugIn(*tgf, out, measureOut, recompute != 0) ? 1 : 0;
}

STVHOST_API int16_t SX_GetMeasureMetrics(int16_t staff, int16_t measure, MeasureMetrics2009a* out, int16_t recompute,
                                         uint32_t)
{
    PlugInApiGuard guard(true);
    return GetMeasureMetricsForPlugIn(staff, measure, out, recompute != 0) ? 1 : 0;
}

STVHOST_API void SX_FreeEntryMetrics(EntryMetrics2009a* record, uint32_t)
{
    PlugInApiGuard guard(false);
    FreeEntryMetrics2009a(record);
}

STVHOST_API void SX_FreeMeasureMetrics(MeasureMetrics2009a* record, uint32_t)
{
    PlugInApiGuard guard(false);
    FreeMeasureMetrics(record);
}

STVHOST_API int16_t SX_GetGraphicPath(char* path, int16_t* kind, const int16_t* keyRecord, uint32_t tag, uint32_t)
{
    const int16_t type = PlugInGraphicTypeOfTag(tag);
    if (type == 0)
        return 0;
    return GetPlugInGraphicPath(path, kind, keyRecord, type) ? 1 : 0;
}

STVHOST_API int16_t SX_CreateGraphic(const char* path, int16_t kind, uint32_t tag, int16_t* keyRecord,
                                     const int16_t* placement, int32_t placementSize, uint32_t)
{
    const int16_t type = PlugInGraphicTypeOfTag(tag);
    // The size is compared before the placement is handed on, so a caller built with another
    // record layout is refused instead of misread.
    if (placementSize != kPlugInGraphicPlacementSize || type == 0 || !IsPlugInGraphicFileKind(kind))
        return 0;
    if (placement && !CreatePlugInGraphic(path, kind, type, keyRecord, placement))
        return 0;
    // Runs only after a successful creation or a null placement; a failed creation has already
    // returned without a redraw.
    UpdateDocumentViews(0);
    return 1;
}

}  // extern "C"
