// The per-kind report lists of one staff-by-measure cell: what the drawing
// of the measure-attached items (clefs, signatures, repeats, texts, ossias,
// expressions, measure numbers, audio clips, chords, fretboards) left there.
// Drawing adds or updates, a tool that deletes an item removes its report at
// once (the later items of that list move down one ordinal), hit collection
// turns the reports under a query into item references.
#pragma once

#include <cstdint>

#include "velmar/reports/audio_clip_report.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/clef_report.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/meas_attached_reports.h"
#include "velmar/reports/repeat_reports.h"
#include "velmar/reports/signature_reports.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class ReportKindLists {
public:
    ReportKindLists() = default;
    ReportKindLists(int16_t staffNumber, int16_t measureNumber) : staff(staffNumber), measure(measureNumber) {}

    // Add-or-update: a stored report of the same item takes every field of
    // the given one; otherwise it is appended. False only when the list
    // cannot grow.
    bool AddClef(const Clef_Object& report);
    bool AddKeySig(const Key_Sig_Object& report);
    bool AddTimeSig(const Time_Sig_Object& report);
    bool AddRepeat(const Repeat_Object& report);
    bool AddMeasText(const Meas_Att_Text_Object& report);
    bool AddMeasOssia(const Meas_Att_Ossia_Object& report);
    bool AddExpression(const Expression_Object& report);
    bool AddMeasNumber(const Meas_Number_Object& report);
    // Audio clips are found by the drawing (operator==), not by their keys.
    bool AddAudioClip(const AudioClip_Object& report);
    bool AddChord(const Chord_Object& report);
    bool AddFretboard(const Fretboard_Object& report);

    // The stored report of the same item, chosen by the report's class; null
    // when none or for a class without a list here.
    Report_Object* FindStored(const Report_Object& report);
    const Report_Object* FindStored(const Report_Object& report) const;
    // Removes the stored report of the same item and moves the later ordinals
    // of its list down by one; false, nothing changed, when none is stored.
    bool Remove(const Report_Object& report);
    // Empties the eleven lists; staff and measure stay.
    void Clear();
    // Appends a reference for every stored report of the kinds in the mask
    // under the query (whole VVPU), with the tracker index, and for the cell
    // report (no index) when the mask has kReportKindCell; `skip` keeps all
    // but the cell out. True when the result list grew.
    bool CollectHits(const ERECT& query, uint32_t mask, int32_t trackerIndex, const Report_Object* cell,
                     STVLIST<ITEMREF>& result, bool skip) const;

    int16_t staff = 0;
    int16_t measure = 0;
    STVLIST<Clef_Object> clefs;
    STVLIST<Key_Sig_Object> keySigs;
    STVLIST<Time_Sig_Object> timeSigs;
    STVLIST<Repeat_Object> repeats;
    STVLIST<Meas_Att_Text_Object> measTexts;
    STVLIST<Meas_Att_Ossia_Object> measOssias;
    STVLIST<Expression_Object> expressions;
    STVLIST<Meas_Number_Object> measNumbers;
    STVLIST<AudioClip_Object> audioClips;
    STVLIST<Chord_Object> chords;
    STVLIST<Fretboard_Object> fretboards;
};
