#include "notexio/jvm/pdk_natives.h"

#include <iterator>

#include "notexio/jvm/java_strings.h"
#include "notexio/jvm/vm_startup.h"
#include "notexio/natives/frame_natives.h"
#include "notexio/natives/host_service_natives.h"
#include "notexio/natives/metrics_natives.h"
#include "notexio/natives/prefs_natives.h"
#include "notexio/natives/record_dispatch.h"
#include "notexio/natives/settings_natives.h"
#include "notexio/natives/staff_spec_natives.h"
#include "notexio/plugin/plugin_state.h"

namespace notexio {

namespace {

#define NX_TYPE(name) "Lcom/brevanti/staviotools/" name ";"
#define NX_STRING "Ljava/lang/String;"

// The natives whose work is still to come do nothing; the JNI calling
// convention lets one body serve every argument list.
void JNICALL Ignored(JNIEnv*, jclass) {}

// The converter's own version of the interface.
jint JNICALL GetMajorVersion(JNIEnv*, jclass)
{
    return 4;
}

jint JNICALL GetMinorVersion(JNIEnv*, jclass)
{
    return 0;
}

jint JNICALL StavioVersion(JNIEnv*, jclass)
{
    return jint(State().hostVersion);
}

jint JNICALL SxtVersion(JNIEnv*, jclass)
{
    return State().hostEditionCode;
}

jstring JNICALL StavioPlatform(JNIEnv* env, jclass)
{
    return NewJavaString(env, "Windows");
}

jstring JNICALL GetPartwiseDtdPath(JNIEnv* env, jclass)
{
    return NewJavaString(env, Runtime().partwiseDtdPath);
}

jstring JNICALL GetTimewiseDtdPath(JNIEnv* env, jclass)
{
    return NewJavaString(env, Runtime().timewiseDtdPath);
}

jstring JNICALL GetTimepartXslPath(JNIEnv* env, jclass)
{
    return NewJavaString(env, Runtime().timepartXslPath);
}

jstring JNICALL GetTo10XslPath(JNIEnv* env, jclass)
{
    return NewJavaString(env, Runtime().to10XslPath);
}

template <typename Fn>
void* Native(Fn function)
{
    return reinterpret_cast<void*>(function);
}

const JNINativeMethod kPdkNatives[] = {
    // Host services.
    {const_cast<char*>("alertMessage"), const_cast<char*>("(ISI" NX_STRING ")S"), Native(AlertMessageNative)},
    {const_cast<char*>("autoRehearsalInsert"), const_cast<char*>("(SSS)" NX_STRING), Native(AutoRehearsalInsertNative)},
    {const_cast<char*>("startStavioEdit"), const_cast<char*>("(" NX_STRING ")I"), Native(StartStavioEditNative)},
    {const_cast<char*>("endStavioEdit"), const_cast<char*>("()Z"), Native(EndStavioEditNative)},
    {const_cast<char*>("cancelStavioEdit"), const_cast<char*>("()V"), Native(CancelStavioEditNative)},
    {const_cast<char*>("startMassEdit"), const_cast<char*>("(II)I"), Native(StartMassEditNative)},
    {const_cast<char*>("endMassEdit"), const_cast<char*>("(IZ)V"), Native(EndMassEditNative)},
    {const_cast<char*>("massEditProgress"), const_cast<char*>("(ISSSS)Z"), Native(MassEditProgressNative)},
    {const_cast<char*>("executeMenuItem"), const_cast<char*>("(I)Z"), Native(ExecuteMenuItemNative)},
    {const_cast<char*>("runMenu"), const_cast<char*>("(III)Z"), Native(RunMenuNative)},
    {const_cast<char*>("fontNameToNum"), const_cast<char*>("(" NX_STRING ")S"), Native(FontNameToNumNative)},
    {const_cast<char*>("fontNumToName"), const_cast<char*>("(S)" NX_STRING), Native(FontNumToNameNative)},
    {const_cast<char*>("getCurrentVelmarDocument"), const_cast<char*>("()S"), Native(GetCurrentVelmarDocumentNative)},
    {const_cast<char*>("getDocumentPath"), const_cast<char*>("(S)" NX_STRING), Native(GetDocumentPathNative)},
    {const_cast<char*>("getStavioPath"), const_cast<char*>("(S)" NX_STRING), Native(GetStavioPathNative)},
    {const_cast<char*>("getPdkMaxLayers"), const_cast<char*>("()S"), Native(GetPdkMaxLayersNative)},
    {const_cast<char*>("getMeasureDuration"), const_cast<char*>("(SS)I"), Native(GetMeasureDurationNative)},
    {const_cast<char*>("instToSlot"), const_cast<char*>("(SS)S"), Native(InstToSlotNative)},
    {const_cast<char*>("slotToInst"), const_cast<char*>("(SS)S"), Native(SlotToInstNative)},
    {const_cast<char*>("noteToMidi"), const_cast<char*>("(IS)S"), Native(NoteToMidiNative)},
    {const_cast<char*>("scrollTo"), const_cast<char*>("(SS)V"), Native(ScrollToNative)},
    {const_cast<char*>("updateLayout"), const_cast<char*>("(SZ)V"), Native(UpdateLayoutNative)},
    {const_cast<char*>("newVelmarDocument"), const_cast<char*>("()S"), Native(NewVelmarDocumentNative)},
    {const_cast<char*>("closeVelmarDocument"), const_cast<char*>("(S)Z"), Native(CloseVelmarDocumentNative)},
    {const_cast<char*>("isVelmarDocumentDirty"), const_cast<char*>("(S)Z"), Native(IsVelmarDocumentDirtyNative)},
    {const_cast<char*>("setVelmarDocumentDirty"), const_cast<char*>("(SZ)V"), Native(SetVelmarDocumentDirtyNative)},
    {const_cast<char*>("insertMeasures"), const_cast<char*>("(SSZ)Z"), Native(InsertMeasuresNative)},
    {const_cast<char*>("deleteMeasures"), const_cast<char*>("(SSZ)Z"), Native(DeleteMeasuresNative)},
    {const_cast<char*>("getCurrentPartID"), const_cast<char*>("()S"), Native(GetCurrentPartIdNative)},
    {const_cast<char*>("setCurrentPartID"), const_cast<char*>("(S)V"), Native(SetCurrentPartIdNative)},
    {const_cast<char*>("getNextPartID"), const_cast<char*>("(S)S"), Native(GetNextPartIdNative)},
    {const_cast<char*>("countParts"), const_cast<char*>("()I"), Native(CountPartsNative)},
    {const_cast<char*>("setCurERegion"), const_cast<char*>("(" NX_TYPE("ERegion") ")V"), Native(SetCurERegionNative)},
    {const_cast<char*>("setDefaultMusicFont"), const_cast<char*>("(SSS)Z"), Native(SetDefaultMusicFontNative)},
    {const_cast<char*>("getTextEncoding"), const_cast<char*>("()I"), Native(GetTextEncodingNative)},
    {const_cast<char*>("parseCaretCommand"), const_cast<char*>("(" NX_TYPE("RawText") NX_STRING ")" NX_STRING),
     Native(ParseCaretCommandNative)},
    {const_cast<char*>("countInstruments"), const_cast<char*>("(SZ)S"), Native(CountInstrumentsNative)},
    {const_cast<char*>("countItems"), const_cast<char*>("(S)S"), Native(CountItemsNative)},
    {const_cast<char*>("stavioVersion"), const_cast<char*>("()I"), Native(StavioVersion)},
    {const_cast<char*>("sxtVersion"), const_cast<char*>("()I"), Native(SxtVersion)},
    {const_cast<char*>("stavioPlatform"), const_cast<char*>("()" NX_STRING), Native(StavioPlatform)},
    {const_cast<char*>("getIniFileName"), const_cast<char*>("()" NX_STRING), Native(GetIniFileNameNative)},
    {const_cast<char*>("allowBreak"), const_cast<char*>("()V"), Native(Ignored)},
    {const_cast<char*>("getMajorVersion"), const_cast<char*>("()I"), Native(GetMajorVersion)},
    {const_cast<char*>("getMinorVersion"), const_cast<char*>("()I"), Native(GetMinorVersion)},
    {const_cast<char*>("getPartwiseDtdPath"), const_cast<char*>("()" NX_STRING), Native(GetPartwiseDtdPath)},
    {const_cast<char*>("getTimewiseDtdPath"), const_cast<char*>("()" NX_STRING), Native(GetTimewiseDtdPath)},
    {const_cast<char*>("getTimepartXslPath"), const_cast<char*>("()" NX_STRING), Native(GetTimepartXslPath)},
    {const_cast<char*>("getTo10XslPath"), const_cast<char*>("()" NX_STRING), Native(GetTo10XslPath)},
    // Entry frames, entries and notes.
    {const_cast<char*>("loadTgf"), const_cast<char*>("(" NX_TYPE("Tgf") "SSSSZ)I"), Native(LoadTgfNative)},
    {const_cast<char*>("saveTgf"), const_cast<char*>("(" NX_TYPE("Tgf") ")Z"), Native(SaveTgfNative)},
    {const_cast<char*>("freeTgf"), const_cast<char*>("(" NX_TYPE("Tgf") ")I"), Native(FreeTgfNative)},
    {const_cast<char*>("getTgfDuration"), const_cast<char*>("(" NX_TYPE("Tgf") ")I"), Native(GetTgfDurationNative)},
    {const_cast<char*>("insertExentry"), const_cast<char*>("(" NX_TYPE("Tgf") "SS)Z"), Native(InsertExentryNative)},
    {const_cast<char*>("deleteExentry"), const_cast<char*>("(" NX_TYPE("Tgf") "SS)Z"), Native(DeleteExentryNative)},
    {const_cast<char*>("getExentry"), const_cast<char*>("(" NX_TYPE("Tgf") "S)I"), Native(GetExentryNative)},
    {const_cast<char*>("getEntry"), const_cast<char*>("(" NX_TYPE("Entry") NX_TYPE("Tgf") "S)Z"),
     Native(GetEntryNative)},
    {const_cast<char*>("setEntry"), const_cast<char*>("(" NX_TYPE("Entry") ")Z"), Native(SetEntryNative)},
    {const_cast<char*>("getNote"), const_cast<char*>("(" NX_TYPE("Note") "IS)Z"), Native(GetNoteNative)},
    {const_cast<char*>("setNote"), const_cast<char*>("(" NX_TYPE("Note") "IS)Z"), Native(SetNoteNative)},
    {const_cast<char*>("tgfNoteToMidi"), const_cast<char*>("(" NX_TYPE("Tgf") "SSS)S"), Native(TgfNoteToMidiNative)},
    {const_cast<char*>("getTupletInfo"), const_cast<char*>("(" NX_TYPE("TupletInfo") NX_TYPE("Tgf") "S)Z"),
     Native(GetTupletInfoNative)},
    // Metrics.
    {const_cast<char*>("getEntryMetrics"),
     const_cast<char*>("(SSI" NX_TYPE("EntryMetrics") NX_TYPE("MeasureMetrics") "Z)Z"), Native(GetEntryMetricsNative)},
    {const_cast<char*>("getTgfEntryMetrics"),
     const_cast<char*>("(" NX_TYPE("Tgf") "[" NX_TYPE("EntryMetrics") NX_TYPE("MeasureMetrics") "Z)Z"),
     Native(GetTgfEntryMetricsNative)},
    {const_cast<char*>("getMeasureMetrics"), const_cast<char*>("(SS" NX_TYPE("MeasureMetrics") "Z)Z"),
     Native(GetMeasureMetricsNative)},
    // Records by tag.
    {const_cast<char*>("createOther"), const_cast<char*>("(" NX_TYPE("Other") "SS)Z"), Native(CreateOtherNative)},
    {const_cast<char*>("loadOther"), const_cast<char*>("(" NX_TYPE("Other") "SSI)Z"), Native(LoadOtherNative)},
    {const_cast<char*>("saveOther"), const_cast<char*>("(" NX_TYPE("Other") ")Z"), Native(SaveOtherNative)},
    {const_cast<char*>("deleteOther"), const_cast<char*>("(" NX_TYPE("Other") ")Z"), Native(DeleteOtherNative)},
    {const_cast<char*>("createDetail"), const_cast<char*>("(" NX_TYPE("Detail") "SSS)Z"), Native(CreateDetailNative)},
    {const_cast<char*>("loadDetail"), const_cast<char*>("(" NX_TYPE("Detail") "SSSI)Z"), Native(LoadDetailNative)},
    {const_cast<char*>("saveDetail"), const_cast<char*>("(" NX_TYPE("Detail") ")Z"), Native(SaveDetailNative)},
    {const_cast<char*>("deleteDetail"), const_cast<char*>("(" NX_TYPE("Detail") ")Z"), Native(DeleteDetailNative)},
    {const_cast<char*>("createEntryDetail"), const_cast<char*>("(" NX_TYPE("EntryDetail") "IS)Z"),
     Native(CreateEntryDetailNative)},
    {const_cast<char*>("loadEntryDetail"), const_cast<char*>("(" NX_TYPE("EntryDetail") "ISI)Z"),
     Native(LoadEntryDetailNative)},
    {const_cast<char*>("saveEntryDetail"), const_cast<char*>("(" NX_TYPE("EntryDetail") ")Z"),
     Native(SaveEntryDetailNative)},
    {const_cast<char*>("deleteEntryDetail"), const_cast<char*>("(" NX_TYPE("EntryDetail") ")Z"),
     Native(DeleteEntryDetailNative)},
    {const_cast<char*>("getOtherGraphicPath"), const_cast<char*>("(" NX_TYPE("Other") ")Z"), Native(GetOtherGraphicPathNative)},
    {const_cast<char*>("getDetailGraphicPath"), const_cast<char*>("(" NX_TYPE("Detail") ")Z"),
     Native(GetDetailGraphicPathNative)},
    // Settings, texts, preferences, globals and the header.
    {const_cast<char*>("loadSettings"), const_cast<char*>("(" NX_TYPE("Settings") "S)Z"), Native(LoadSettingsNative)},
    {const_cast<char*>("saveSettings"), const_cast<char*>("(" NX_TYPE("Settings") "S)Z"), Native(SaveSettingsNative)},
    {const_cast<char*>("createRawText"), const_cast<char*>("(" NX_TYPE("RawText") "S)Z"), Native(CreateRawTextNative)},
    {const_cast<char*>("loadRawText"), const_cast<char*>("(" NX_TYPE("RawText") "SI)Z"), Native(LoadRawTextNative)},
    {const_cast<char*>("saveRawText"), const_cast<char*>("(" NX_TYPE("RawText") ")Z"), Native(SaveRawTextNative)},
    {const_cast<char*>("deleteRawText"), const_cast<char*>("(" NX_TYPE("RawText") ")Z"), Native(DeleteRawTextNative)},
    {const_cast<char*>("anyRawText"), const_cast<char*>("(" NX_TYPE("RawText") ")Z"), Native(AnyRawTextNative)},
    {const_cast<char*>("loadPrefs"), const_cast<char*>("(" NX_TYPE("Prefs") "S)Z"), Native(LoadPrefsNative)},
    {const_cast<char*>("savePrefs"), const_cast<char*>("(" NX_TYPE("Prefs") ")Z"), Native(SavePrefsNative)},
    {const_cast<char*>("loadGlobals"), const_cast<char*>("(" NX_TYPE("Globals") "S)Z"), Native(LoadGlobalsNative)},
    {const_cast<char*>("saveGlobals"), const_cast<char*>("(" NX_TYPE("Globals") ")Z"), Native(SaveGlobalsNative)},
    {const_cast<char*>("loadHeader"), const_cast<char*>("(" NX_TYPE("Header") ")Z"), Native(LoadHeaderNative)},
    {const_cast<char*>("saveHeader"), const_cast<char*>("(" NX_TYPE("Header") ")Z"), Native(SaveHeaderNative)},
    // The staff record with staff styles applied.
    {const_cast<char*>("loadCurrentStaffSpec"), const_cast<char*>("(" NX_TYPE("Other") "SSI)Z"),
     Native(LoadCurrentStaffSpecNative)},
};

}  // namespace

bool RegisterPdkNatives(JNIEnv* env)
{
    try {
        jclass pdk = env->FindClass(kPdkClassName);
        if (!pdk)
            return false;
        const jint result = env->RegisterNatives(pdk, kPdkNatives, jint(std::size(kPdkNatives)));
        env->DeleteLocalRef(pdk);
        return result >= 0 && !env->ExceptionCheck();
    } catch (...) {
        return false;
    }
}

int32_t PdkNativeCount()
{
    return int32_t(std::size(kPdkNatives));
}

}  // namespace notexio
