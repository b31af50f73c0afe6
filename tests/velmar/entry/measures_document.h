// A test fixture whose current document (document 1, the score) holds
// measures and stored beat charts, with the beat-chart cache and the music
// spacing settings fresh before and after each test.
#pragma once

#include <initializer_list>

#include "../db/record_access_document.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/records/mspec.h"
#include "velmar/options/music_spacer.h"

class MeasuresDocument : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        InvalidateBeatChartCache();
        GlobalMusicSpacer = MusicSpacer();
    }
    void TearDown() override
    {
        InvalidateBeatChartCache();
        GlobalMusicSpacer = MusicSpacer();
        RecordAccessDocument::TearDown();
    }

    // A measure of `beats` beats of `beatDuration` VDU, `width` wide, in a
    // positioning mode, with extra space at its start and end.
    static MeasSpecData MeasureRecord(int16_t beats = 4, int16_t beatDuration = 1024, int16_t width = 600,
                                      uint16_t mode = 4, int16_t frontExtra = 0, int16_t backExtra = 0)
    {
        MeasSpecData record;
        record.beats = beats;
        record.divBeat = beatDuration;
        record.measpace = width;
        record.auxflag = mode;
        record.frontSpaceExtra = frontExtra;
        record.backSpaceExtra = backExtra;
        return record;
    }
    // Appends such a measure.
    static void AppendMeasure(int16_t beats = 4, int16_t beatDuration = 1024, int16_t width = 600, uint16_t mode = 4,
                              int16_t frontExtra = 0, int16_t backExtra = 0)
    {
        GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(
            MeasureRecord(beats, beatDuration, width, mode, frontExtra, backExtra), false);
    }

    static BEATCHART Chart(int32_t dura, int16_t posi, int16_t nextPosi, int16_t minPos, int16_t inciZero = 0)
    {
        BEATCHART c;
        c.dura = dura;
        c.posi = posi;
        c.nextPosi = nextPosi;
        c.minPos = minPos;
        c.inciZero = inciZero;
        return c;
    }

    // Stores header then points as incidences 0, 1, ...
    static void StoreChart(int16_t measure, std::initializer_list<BEATCHART> incidences)
    {
        int16_t i = 0;
        for (const BEATCHART& c : incidences)
            c.SaveAt(measure, i++);
    }
};
