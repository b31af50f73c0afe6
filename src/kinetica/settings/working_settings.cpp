/*
 * Turns the preference set, playback style and document options into the values a run works with.
 * DeriveWorkingSettings prepares the shared state and stores the computed numbers in g_working; it
 * has to run before the curve and ornament settings are read, because those are assembled from
 * g_working. InstallRunServices hooks up the string harmonics pass and gives the writer its
 * callbacks.
 */
#include "kinetica/settings/working_settings.h"

#include <cstring>

#include "kinetica/host/document_queries.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/performance_writer.h"
#include "kinetica/passes/technique_matching.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/record_maps.h"

namespace kinetica {

namespace {

// Words of the playback options: the grace-note lead, and whether every
// grace note leads in.
constexpr int32_t kGraceLeadOffset = 30;
constexpr int32_t kAllGracesLeadOffset = 32;
constexpr int32_t kPercentOfSixty = 60;
constexpr int32_t kSlowTrillPercent = 82;

WorkingSettings g_working;

int32_t Capped(int32_t value)
{
    return value < kFullBend ? value : kFullBend;
}

// Copies the bytes because an int16_t at an arbitrary offset of a byte buffer must not be read
// through a cast pointer.
int16_t WordAt(const uint8_t* bytes, int32_t offset)
{
    int16_t v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

// Adapts the pass to the hook's signature; it reports true whatever the pass does.
bool StringHarmonicsUnderTheStyle()
{
    StringHarmonicsPass(RunStyleOptions());
    return true;
}

int16_t SpanLevelOfNote(int32_t note)
{
    return int16_t(SpanValueOfNote(note));
}

}  // namespace

WorkingSettings ComputeWorkingSettings(const PrefSettings& settings)
{
    WorkingSettings w;
    // A range of 0 or less gives 1, which avoids the division by zero.
    w.bendPerHalfTone = settings.pitchBendRange > 0 ? kFullBend / settings.pitchBendRange : 1;
    // Factors are tenths of a half tone: 115 / 10 means 11.5 half tones. This span may exceed
    // kFullBend, unlike the three capped below.
    w.bendSpan115 = w.bendPerHalfTone * 115 / 10;
    w.bendSpan65 = Capped(w.bendPerHalfTone * 65 / 10);
    w.bendSpan46 = Capped(w.bendPerHalfTone * 46 / 10);
    w.bendSpan21 = Capped(w.bendPerHalfTone * 21 / 10);
    w.bendHalf = w.bendPerHalfTone / 2;
    // A setting of 800 gives 800 * 60 / 100 = 480 and, for the slow rate, 480 * 82 / 100 = 393,
    // since integer division drops the rest.
    w.trillNotesPerMinute = int32_t(settings.trillMinSpeed) * kPercentOfSixty / 100;
    w.trillNotesPerMinuteSlow = w.trillNotesPerMinute * kSlowTrillPercent / 100;
    w.tremoloNotesPerMinute = int32_t(settings.tremoloMinSpeed) * kPercentOfSixty / 100;
    // Integer division turns settings from 0 to 9 into 0, which the next test raises to 1.
    w.fermataMinTenths = settings.fermataMinDuration / 10;
    if (w.fermataMinTenths < 1)
        w.fermataMinTenths = 1;
    w.autoExpressionLevel = int32_t(settings.autoExpressionEmphasis) * kPercentOfSixty / 100;
    w.hairpinPairLevel = int32_t(settings.hairpinPairEmphasis) * kPercentOfSixty / 100;
    return w;
}

const WorkingSettings& Working()
{
    return g_working;
}

void DeriveWorkingSettings()
{
    PluginState& state = State();
    if (state.engineOnlyHost)
        state.preferences.listOptions |= kNeverShowMessages;
    uint8_t prefs[104] = {};
    // If the record cannot be had, the model keeps its earlier lead and flag.
    if (PlaybackPrefsRecord(prefs)) {
        InterpretationModel& model = Model();
        model.graceLead = WordAt(prefs, kGraceLeadOffset);
        if (WordAt(prefs, kAllGracesLeadOffset) != 0)
            model.runFlags = int16_t(model.runFlags | kRunFlagAllGracesLead);
        else
            model.runFlags = int16_t(model.runFlags & ~kRunFlagAllGracesLead);
    }
    // Replaces the marker in the stored style by the document's amount, so later readers of that
    // style need not resolve it.
    if (state.style.Swing() == kSwingFromDocument)
        state.style.SetSwing(DocumentSwing());
    g_working = ComputeWorkingSettings(RunSet().settings);
    // The filters are compared in one form all run long.
    NormalizeTechniqueFilters(RunSet());
}

CurveSettings RunCurveSettings()
{
    const PlaybackStyleRecord& style = CurrentStyle();
    const WorkingSettings& w = Working();
    CurveSettings c;
    c.rhythmicFeel = style.RhythmicFeel();
    c.mood = style.Mood();
    c.swing = RunSwing();
    c.viennaWaltzFeel = (style.Options() & kOptionViennaWaltzFeel) != 0;
    c.startStopMode = RunSet().settings.startStopMode;
    c.autoExpressionLevel = int16_t(w.autoExpressionLevel);
    c.hairpinPairLevel = int16_t(w.hairpinPairLevel);
    return c;
}

OrnamentSpeeds RunOrnamentSpeeds()
{
    const WorkingSettings& w = Working();
    OrnamentSpeeds speeds;
    speeds.trillSpeed = w.trillNotesPerMinute;
    speeds.tremoloSpeed = w.tremoloNotesPerMinute;
    speeds.humanise = (RunSet().settings.optionBits & kPrefHumaniseRolls) != 0;
    return speeds;
}

uint32_t RunStyleOptions()
{
    return CurrentStyle().Options();
}

int16_t RunSwing()
{
    const int16_t swing = CurrentStyle().Swing();
    return swing == kSwingFromDocument ? DocumentSwing() : swing;
}

void InstallRunServices()
{
    SetPassHook(Pass::StringHarmonics, StringHarmonicsUnderTheStyle);
    WriterServices services;
    services.spanValueOfNote = SpanLevelOfNote;
    services.anticipationInVdu = AnticipationInVdu;
    SetWriterServices(services);
}

}  // namespace kinetica
