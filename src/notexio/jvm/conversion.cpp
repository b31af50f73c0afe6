/*
 * Runs the XML import and export by driving a Java converter object through JNI, and shows the
 * file dialogs that choose the path. An accepted dialog records its filter choice in the shared
 * `Choices()`, and a later import or export copies that choice into the converter's boolean
 * fields, so the dialog has to come first for its choice to count. Both directions go through
 * `Convert`, which starts the VM, builds a `ConverterCall`, lets a lambda set the options and then
 * runs the converter. Missing Java members end the call quietly with 0, while a C++ exception also
 * raises an alert.
 */
#include "notexio/jvm/conversion.h"

#include <jni.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "notexio/jvm/java_strings.h"
#include "notexio/jvm/vm_startup.h"
#include "notexio/plugin/host_forwarders.h"
#include "notexio/plugin/plugin_state.h"
#include "win32/commdlg.h"
#include "win32/float_control.h"
#include "win32/winuser.h"

namespace notexio {

namespace {

// The first two numbers go to `ShowAlert`, the others to `LoadPluginString`.
constexpr int16_t kImportFailedText = 29;
constexpr int16_t kExportFailedText = 30;
constexpr int16_t kOpenFilterText = 33;
constexpr int16_t kSaveFilterText = 59;
constexpr int16_t kImportTitleText = 15;
constexpr int16_t kExportTitleText = 18;
constexpr int16_t kCaptionOpenText = 19;
constexpr int16_t kCaptionCloseText = 20;

// A boolean field the class may lack: null without a pending error.
jfieldID OptionalBooleanField(JNIEnv* env, jclass type, const char* name)
{
    jfieldID field = env->GetFieldID(type, name, "Z");
    // A failed lookup leaves NoSuchFieldError pending, and JNI forbids most further calls until it
    // is cleared.
    if (!field)
        env->ExceptionClear();
    return field;
}

// The converter class with an instance and the members every conversion
// needs; whatever was obtained is released when it goes.
struct ConverterCall {
    JNIEnv* env = nullptr;
    jclass type = nullptr;
    jobject instance = nullptr;
    jmethodID setHwnd = nullptr;
    jmethodID run = nullptr;

    // Stops at the first failed lookup, leaving the later members null and the Java error pending.
    // The caller must test `Ready()` before using the object and clear the error if it fails.
    ConverterCall(JNIEnv* environment, const char* className, const char* runName) : env(environment)
    {
        type = env->FindClass(className);
        if (!type)
            return;
        jmethodID constructor = env->GetMethodID(type, "<init>", "()V");
        if (!constructor)
            return;
        instance = env->NewObject(type, constructor);
        if (!instance)
            return;
        setHwnd = env->GetMethodID(type, "setHwnd", "(I)V");
        if (!setHwnd)
            return;
        run = env->GetMethodID(type, runName, "(Ljava/lang/String;)Z");
    }
    ~ConverterCall()
    {
        // DeleteLocalRef is one of the few JNI calls allowed while a Java exception is pending, so
        // this may run on every exit path.
        if (instance)
            env->DeleteLocalRef(instance);
        if (type)
            env->DeleteLocalRef(type);
    }
    // A copy would delete the same local references twice.
    ConverterCall(const ConverterCall&) = delete;
    ConverterCall& operator=(const ConverterCall&) = delete;

    // Hands the converter the host window as a 32-bit number.
    void SetWindow(HWND window)
    {
        // The cast keeps the low 32 bits, and Java sees them as signed: handle 0x80000010 arrives
        // as -2147483632.
        env->CallVoidMethod(instance, setHwnd, jint(uint32_t(reinterpret_cast<uintptr_t>(window))));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            throw std::runtime_error("setHwnd raised");
        }
    }
    // A required boolean field; null (error cleared) when missing.
    jfieldID Field(const char* name) { return OptionalBooleanField(env, type, name); }
    bool Ready() const { return type && instance && setHwnd && run; }
};

// Missing members answer "not done" with no alert: the Java errors of the
// failed lookups are cleared.
int32_t Abandon(JNIEnv* env)
{
    env->ExceptionClear();
    return 0;
}

// Runs `read` or `write` with the path; a Java exception the converter let
// out counts as a failure of the conversion.
bool RunConverter(ConverterCall& call, const char* path)
{
    JNIEnv* env = call.env;
    jstring text = NewJavaString(env, path);
    if (!text)
        throw std::runtime_error("no Java string of the path");
    const jboolean done = env->CallBooleanMethod(call.instance, call.run, text);
    env->DeleteLocalRef(text);
    // After a Java exception the returned boolean means nothing, so this test comes before `done`
    // is used.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        throw std::runtime_error("the converter raised");
    }
    return done != JNI_FALSE;
}

// `fill` looks up the class's option fields (false: a required one is
// missing), hands over the window and then sets the options.
template <typename Fill>
int32_t Convert(HWND window, const char* path, const char* className, const char* runName, int16_t failureText,
                Fill fill)
{
    // Kept beyond this call: the file dialogs take it as their owner and the export title may be
    // read from its caption.
    State().hostWindow = window;
    // The mask 0xFFFF replaces the low 16 bits of the floating-point control word, before any Java
    // code runs.
    _control87(kJavaFloatControlWord, 0xFFFF);
    try {
        if (!EnsureJavaVM())
            return 0;
        JNIEnv* env = Runtime().env;
        ConverterCall call(env, className, runName);
        if (!call.Ready())
            return Abandon(env);
        // Needs a complete `call`, since `fill` looks up fields on its class and writes to its
        // instance.
        if (!fill(call, window))
            return Abandon(env);
        // A null path is passed as an empty string. A converter that answers false gives 0 without
        // an alert; only exceptions reach the handler below.
        return RunConverter(call, path ? path : "") ? 1 : 0;
    } catch (...) {
        ShowAlert(kAlertError, failureText);
        return 0;
    }
}

// The dialog's filter text: the table text with every '|' made a NUL.
void LoadFilterText(int16_t id, char* filter)
{
    LoadPluginString(id, filter, kXmlPathSize);
    // Covers the whole buffer rather than stopping at the first NUL, so "XML|*.xml|" becomes two
    // NUL-terminated strings, the pairs the dialog expects. `filter` must hold `kXmlPathSize`
    // bytes.
    std::replace(filter, filter + kXmlPathSize, '|', '\0');
}

// Only fills the structure; the caller opens the dialog. The structure keeps pointers to `filter`,
// `path` and `title`, so these buffers must outlive it. `path` is also input: its text is the file
// name first shown, so it must be terminated and hold `kXmlPathSize` bytes.
void RunFileDialog(OPENFILENAMEA& dialog, char* filter, char* path, char* title, uint32_t filterIndex,
                   int16_t filterText, int16_t titleText, DWORD flags)
{
    LoadFilterText(filterText, filter);
    LoadPluginString(titleText, title, kXmlPathSize);
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = State().hostWindow;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = filterIndex;
    dialog.lpstrFile = path;
    dialog.nMaxFile = kXmlPathSize;
    dialog.lpstrDefExt = DefaultXmlExtension(filterIndex);
    dialog.lpstrTitle = title;
    dialog.Flags = flags;
}

bool IsCompressedFilter(uint32_t index)
{
    // These are the two indexes for which `DefaultXmlExtension` answers something other than
    // "xml"; keep both functions in step.
    return index == 2 || index == 0;
}

}  // namespace

DialogChoices& Choices()
{
    // Created on first use and kept until the process ends, so choices carry over from one dialog
    // or conversion to the next.
    static DialogChoices choices;
    return choices;
}

const char* DefaultXmlExtension(uint32_t filterIndex)
{
    // Extensions have no dot because the dialog adds it. Indexes 1, 3 and 4 all give "xml".
    if (filterIndex == 2)
        return "mxl";
    if (filterIndex == 0)
        return "osf";
    return "xml";
}

int32_t ImportXml(HWND window, const char* path, int32_t flag)
{
    return Convert(window, path, kReaderClassName, "read", kImportFailedText, [flag](ConverterCall& call, HWND window) {
        // Required, so its absence ends the import before the window is handed over;
        // `openCompressed` below may be missing.
        jfieldID warned = call.Field("mismatchWarned");
        if (!warned)
            return false;
        jfieldID compressed = call.Field("openCompressed");
        call.SetWindow(window);
        // Only the low byte counts: 0x100 is treated as zero. With zero the field keeps the value
        // the Java constructor gave it.
        if ((flag & 0xFF) != 0)
            call.env->SetBooleanField(call.instance, warned, JNI_TRUE);
        if (compressed)
            call.env->SetBooleanField(call.instance, compressed, Choices().openCompressed ? JNI_TRUE : JNI_FALSE);
        return true;
    });
}

int32_t ExportXml(HWND window, const char* path, int32_t flag)
{
    return Convert(window, path, kWriterClassName, "write", kExportFailedText, [flag](ConverterCall& call, HWND window) {
        jfieldID warned = call.Field("numberingWarned");
        // Both this field and `numberingWarned` are required; the two looked up after them are
        // optional and skipped when null.
        jfieldID version10 = warned ? call.Field("saveToVersion10") : nullptr;
        if (!warned || !version10)
            return false;
        jfieldID version11 = call.Field("saveToVersion11");
        jfieldID compressed = call.Field("saveCompressed");
        call.SetWindow(window);
        JNIEnv* env = call.env;
        const auto value = [](bool state) { return state ? JNI_TRUE : JNI_FALSE; };
        if ((flag & 0xFF) != 0)
            env->SetBooleanField(call.instance, warned, JNI_TRUE);
        // Written for false as well as true, so the choice overrides the converter's own default.
        env->SetBooleanField(call.instance, version10, value(Choices().saveAsVersion10));
        if (version11)
            env->SetBooleanField(call.instance, version11, value(Choices().saveAsVersion11));
        if (compressed)
            env->SetBooleanField(call.instance, compressed, value(Choices().saveCompressed));
        return true;
    });
}

bool ChooseXmlFileToOpen(char* path)
{
    char filter[kXmlPathSize] = {};
    char title[kXmlPathSize] = {};
    OPENFILENAMEA dialog{};
    RunFileDialog(dialog, filter, path, title, Choices().importFilterIndex, kOpenFilterText, kImportTitleText,
                  OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
    // False on cancel or a dialog error, which leaves the remembered choices as they were.
    if (!GetOpenFileNameA(&dialog))
        return false;
    Choices().importFilterIndex = dialog.nFilterIndex;
    Choices().openCompressed = IsCompressedFilter(dialog.nFilterIndex);
    SX_RedrawMusic();
    return true;
}

bool ChooseXmlFileToSave(char* path)
{
    char filter[kXmlPathSize] = {};
    char title[kXmlPathSize] = {};
    OPENFILENAMEA dialog{};
    RunFileDialog(dialog, filter, path, title, Choices().exportFilterIndex, kSaveFilterText, kExportTitleText,
                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN);
    if (!GetSaveFileNameA(&dialog))
        return false;
    DialogChoices& choices = Choices();
    choices.exportFilterIndex = dialog.nFilterIndex;
    // All three flags are rewritten together, so no earlier choice lingers. Filter 2 sets only
    // `saveCompressed`, 3 only `saveAsVersion11`, 4 only `saveAsVersion10`, and 1 clears them all.
    choices.saveCompressed = IsCompressedFilter(dialog.nFilterIndex);
    choices.saveAsVersion11 = dialog.nFilterIndex == 3;
    choices.saveAsVersion10 = dialog.nFilterIndex == 4;
    SX_RedrawMusic();
    return true;
}

// `title` must have room for `kXmlPathSize` bytes. The name comes from the document path or from
// between two marks in the window caption; with marks "[" and "]", "App - [Song.mus]" gives
// "Song".
void GetExportTitleFromHostWindow(char* title)
{
    std::string name;
    if (HostFromYear(2003)) {
        char path[kPathSize] = {};
        SX_GetDocumentPath(SX_GetCurrentVelmarDocument(), path, kInterfaceVersion);
        // Guarantees a terminator inside the buffer before it is read as a string.
        path[kPathSize - 1] = '\0';
        name = path;
    } else {
        char caption[kXmlPathSize] = {};
        GetWindowTextA(State().hostWindow, caption, kXmlPathSize);
        char open[8] = {};
        char close[8] = {};
        LoadPluginString(kCaptionOpenText, open, sizeof open);
        LoadPluginString(kCaptionCloseText, close, sizeof close);
        name = caption;
        // An empty mark would match at position 0, so it counts as not found. Without the opening
        // mark the whole caption is kept.
        const size_t start = open[0] ? name.find(open) : std::string::npos;
        if (start != std::string::npos) {
            name = name.substr(start + std::strlen(open));
            // Searched after the front is cut off, so a closing mark ahead of the opening one is
            // ignored.
            const size_t end = close[0] ? name.find(close) : std::string::npos;
            if (end != std::string::npos)
                name.resize(end);
        }
    }
    // Only the last extension goes: "a.b.mus" becomes "a.b".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    // Leaves one byte for the terminator, which the copy below includes through its `+ 1`.
    if (name.size() > size_t(kXmlPathSize - 1))
        name.resize(kXmlPathSize - 1);
    std::memcpy(title, name.c_str(), name.size() + 1);
}

}  // namespace notexio
