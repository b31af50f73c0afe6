/*
 * Turns an error code into a message and shows it to the user. The public ReportVelmarError
 * overloads wrap their extra argument in a context and pass it to ShowReport, which sorts the code
 * into a kind of report, fetches its text from the resource table, fills in the placeholders and
 * opens the box. Texts from the table serve as printf formats only after FormatTakesArguments has
 * matched their placeholders to the arguments at hand. The thread's last system error must be read
 * before any other step, since later calls can overwrite it.
 */
#include "velmar/util/engine_errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/util/describe_file_creator.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

constexpr int kFileCreatorTextSize = 256;
// The system's message table in its default language.
constexpr DWORD kDefaultLanguage = 0x0400;
constexpr UINT kWarningBoxType = MB_ICONEXCLAMATION;
constexpr UINT kInformationBoxType = MB_ICONINFORMATION;

enum class ContextKind { None, Text, Number, File };

// What the caller passed with the code. The pointers are borrowed and need to last only for the
// call. Each accessor gives an empty string or 0 when the context is of another kind or its
// pointer is null, so Filled can ask for any of them without checking first.
struct ErrorContext {
    ContextKind kind = ContextKind::None;
    const char* text = nullptr;
    int32_t number = 0;
    const VELMARFILE* file = nullptr;

    const char* Text() const { return kind == ContextKind::Text && text ? text : ""; }
    int32_t Number() const { return kind == ContextKind::Number ? number : 0; }
    const char* Path() const { return kind == ContextKind::File && file ? file->GetPath() : ""; }
    DWORD FileError() const { return kind == ContextKind::File && file ? DWORD(file->lastSystemError) : 0; }
};

// How a code's text is filled.
enum class Report {
    Nothing,
    Fatal,
    OutOfMemory,
    Information,
    Text,             // the caller's text
    ResourceLibrary,  // the program's own text with the caller's text
    Number,           // the caller's number
    FileCreator,      // path and what wrote the file
    FilePath,         // path, then the file's system message
    FileErrorPath,    // the file's system error and path, then its message
    ThreadError,      // the thread's last system error, then its message
    Plain,
};

Report ReportFor(int32_t code)
{
    // The switch runs before the ranges below, so single codes are settled here: -24 becomes
    // FileErrorPath although -23 and -26 on either side of it are FilePath.
    switch (code) {
    case 0: return Report::Nothing;
    case kFatalVelmarError: return Report::Fatal;
    case kOutOfGlobalMemoryError: return Report::OutOfMemory;
    case kLeftOutItemsWarning:
    case kChangedItemsWarning: return Report::Information;
    case -34:
    case -500:
    case -501: return Report::Text;
    case kResourceLibraryMissingError: return Report::ResourceLibrary;
    case -503: return Report::Number;
    case -10:
    case -33: return Report::FileCreator;
    case -24:
    case -25:
    case -27: return Report::FileErrorPath;
    case kTimerNotSetError:
    case kAutoSaveTimerNotSetError: return Report::ThreadError;
    case kReportedAlreadyError: return Report::Nothing;
    default: break;
    }
    // The refusals of a MIDI file name the file.
    if ((code <= -35 && code >= -44) || code == -47)
        return Report::FilePath;
    // Every code whose text names the file takes the path (a text left with
    // its placeholder would tell the user nothing).
    if ((code <= -1 && code >= -9) || (code <= -11 && code >= -18) || (code <= -21 && code >= -23) ||
        code == -26 || (code <= -28 && code >= -32) || code == -46 || (code <= -48 && code >= -52))
        return Report::FilePath;
    // A code matched by nothing above has its text shown as it stands, with no argument filled in.
    return Report::Plain;
}

// The arrow cursor while the report is up; the cursor before comes back on
// every way out.
class ArrowCursorScope {
public:
    ArrowCursorScope() : m_previous(SetCursor(LoadCursorA(nullptr, IDC_ARROW))) {}
    ~ArrowCursorScope() { SetCursor(m_previous); }
    // A copy would put the old cursor back a second time.
    ArrowCursorScope(const ArrowCursorScope&) = delete;
    ArrowCursorScope& operator=(const ArrowCursorScope&) = delete;

private:
    HCURSOR m_previous;
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring uses up an argument list, so it works on a copy and the original is left for the
    // real formatting.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        // vsnprintf also writes a terminating zero: the string is one longer while it is filled
        // and is trimmed afterwards. An empty result or a formatting error gives an empty string.
        text.resize(size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(size_t(length));
    }
    va_end(args);
    return text;
}

// The system's text for a system error, without its line end; empty when it
// has none.
std::string SystemMessage(DWORD error)
{
    LPSTR block = nullptr;
    // With the allocate flag the system makes the buffer and writes its address through the buffer
    // argument, hence the cast of &block. The ignore-inserts flag leaves marks such as %1 in
    // place, as there are no arguments to fill them.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                            FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                        nullptr, error, kDefaultLanguage, reinterpret_cast<LPSTR>(&block), 0,
                                        nullptr);
    std::string text;
    if (length > 0 && block)
        text.assign(block, length);
    if (block)
        GlobalFree(block);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

void AppendSystemMessage(std::string& text, DWORD error, const char* path = nullptr)
{
    // A folder where a file was asked for: the system only denies access,
    // which sends the user looking at permissions.
    if (error == ERROR_ACCESS_DENIED && path && path[0]) {
        const DWORD attributes = GetFileAttributesA(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            text += "\nIt is a folder, not a file.";
            return;
        }
    }
    // When the system has no text nothing is added, not even the line break.
    const std::string message = SystemMessage(error);
    if (!message.empty())
        text += "\n" + message;
}

void ShowBox(UINT type, const std::string& text)
{
    // The text is final: it goes through the box's formatting as an argument.
    StvMessageBox(nullptr, type, 0, "%s", text.c_str());
}

// Text whose placeholders do not suit the report's arguments is returned unformatted, so a
// mismatched table entry is still shown.
std::string Filled(const char* text, const ErrorContext& context, Report report, DWORD threadError)
{
    switch (report) {
    case Report::Text:
        return FormatTakesArguments(text, "s") ? Format(text, context.Text()) : text;
    case Report::ResourceLibrary:
        // This format comes from the program, not from the resource table, so the text fetched by
        // ShowReport goes unused here.
        return Format(kResourceLibraryMissingFormat, context.Text());
    case Report::Number:
        // Only the low 16 bits are shown, as a signed number: 70000 appears as 4464.
        return FormatTakesArguments(text, "d") ? Format(text, int(int16_t(context.Number()))) : text;
    case Report::FileCreator: {
        char creator[kFileCreatorTextSize] = "";
        if (context.kind == ContextKind::File && context.file)
            DescribeFileCreator(context.file->platformCode, context.file->applicationCode, context.file->version,
                                creator, sizeof creator);
        return FormatTakesArguments(text, "ss") ? Format(text, context.Path(), creator) : text;
    }
    case Report::FilePath: {
        std::string filled = FormatTakesArguments(text, "s") ? Format(text, context.Path()) : text;
        // Error 0 means that no system error was recorded; looking it up would add the system's
        // text for success.
        if (context.FileError() != 0)
            AppendSystemMessage(filled, context.FileError(), context.Path());
        return filled;
    }
    case Report::FileErrorPath: {
        const DWORD error = context.FileError();
        std::string filled = FormatTakesArguments(text, "ds") ? Format(text, int(error), context.Path()) : text;
        if (error != 0)
            AppendSystemMessage(filled, error, context.Path());
        return filled;
    }
    case Report::ThreadError: {
        std::string filled = FormatTakesArguments(text, "d") ? Format(text, int(threadError)) : text;
        AppendSystemMessage(filled, threadError);
        return filled;
    }
    default:
        return text;
    }
}

int ShowReport(int32_t code, const ErrorContext& context)
{
    // Read before anything here can change it.
    const DWORD threadError = GetLastError();
    ArrowCursorScope cursor;
    const Report report = ReportFor(code);
    if (report == Report::Nothing)
        return 0;
    if (report == Report::OutOfMemory) {
        ShowOutOfMemory();
        return 0;
    }
    char text[kVelmarErrorTextSize];
    // The buffer always ends up with some text, because an unknown code gets a stock message.
    GetVelmarErrorText(code, text, sizeof text);
    const std::string filled = Filled(text, context, report, threadError);
    switch (report) {
    case Report::Fatal:
        // This shows the message and then ends the program, so normally nothing after it runs.
        FatalAppExitA(0, filled.c_str());
        break;
    case Report::Information:
        ShowBox(kInformationBoxType, filled);
        break;
    default:
        ShowBox(kWarningBoxType, filled);
        break;
    }
    return 0;
}

}  // namespace

// Walks a packed table of records, each a little-endian 16-bit code followed by a zero-terminated
// text, up to a code of 0 or the end of the data. The first record with the wanted code wins. The
// bytes FF FF 4F 4B 00 hold code -1 with the text "OK", and the next record starts at 5. The
// buffer is emptied first, so a failed search leaves an empty string.
bool FindVelmarErrorText(const void* data, size_t dataSize, int16_t code, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return false;
    buffer[0] = 0;
    if (!data)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t position = 0;
    // position never passes dataSize, because each step ends just after a zero found inside the
    // data; the unsigned subtraction therefore cannot wrap.
    while (dataSize - position >= 2) {
        const auto recordCode = int16_t(uint16_t(bytes[position] | (bytes[position + 1] << 8)));
        if (recordCode == 0)
            return false;
        const size_t textStart = position + 2;
        const void* end = std::memchr(bytes + textStart, 0, dataSize - textStart);
        if (!end)
            return false;  // cut short: neither this text nor any after it
        const size_t length = size_t(static_cast<const unsigned char*>(end) - (bytes + textStart));
        if (recordCode == code) {
            // The text is cut to the smaller of the fixed limit and the room in the buffer, less
            // one byte for the terminating zero.
            size_t copied = length < size_t(kVelmarErrorTextLimit) ? length : size_t(kVelmarErrorTextLimit);
            if (copied > size_t(size) - 1)
                copied = size_t(size) - 1;
            std::memcpy(buffer, bytes + textStart, copied);
            buffer[copied] = 0;
            return true;
        }
        position = textStart + length + 1;
    }
    return false;
}

char* GetVelmarErrorText(int32_t code, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = 0;
    // The table is keyed by 16-bit codes, so only the low half counts: 65535 looks up -1.
    const auto shortCode = int16_t(uint16_t(uint32_t(code) & 0xFFFF));
    DWORD dataSize = 0;
    const void* data = LoadResLibraryData(kVelmarErrorTextResourceId, &dataSize);
    FindVelmarErrorText(data, dataSize, shortCode, buffer, size);
    // An empty buffer covers each failure alike: no resource, no such code, or a record with an
    // empty text.
    if (!buffer[0])
        std::snprintf(buffer, size_t(size), kUnknownVelmarErrorFormat, int(shortCode));
    return buffer;
}

// Tells whether a format can be used with the given arguments, one letter each in order: s for a
// string, d for an int. "Error %d in %s" passes with "ds" and fails with "s". Fewer placeholders
// than arguments also pass, since printf ignores the surplus.
bool FormatTakesArguments(const char* format, const char* kinds)
{
    if (!format || !kinds)
        return false;
    const char* kind = kinds;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        // strchr also finds the terminating zero of its list, so *p is tested first; without that
        // the loop would run past the end of the format.
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        // Refuses a format that ends inside a placeholder, before the loop's own step could pass
        // its end, and one that asks for more arguments than there are.
        if (!*p || !*kind)
            return false;
        // Length modifiers and a * width are refused, because they would read an argument of
        // another type or one more: %ld stops at the l.
        const bool fits = *kind == 's' ? *p == 's' : (*kind == 'd' && std::strchr("diuxXoc", *p) != nullptr);
        if (!fits)
            return false;
        ++kind;
    }
    return true;
}

int ReportVelmarError(int32_t code)
{
    return ShowReport(code, ErrorContext{});
}

// A bare nullptr would fit both the text and the file pointer overloads; this one settles the call
// and reports without a context.
int ReportVelmarError(int32_t code, std::nullptr_t)
{
    return ShowReport(code, ErrorContext{});
}

// A null text is shown as an empty string.
int ReportVelmarError(int32_t code, const char* text)
{
    ErrorContext context;
    context.kind = ContextKind::Text;
    context.text = text;
    return ShowReport(code, context);
}

int ReportVelmarError(int32_t code, int32_t number)
{
    ErrorContext context;
    context.kind = ContextKind::Number;
    context.number = number;
    return ShowReport(code, context);
}

// With a null file the report still appears, with an empty path and no system message.
int ReportVelmarError(int32_t code, const VELMARFILE* file)
{
    ErrorContext context;
    context.kind = ContextKind::File;
    context.file = file;
    return ShowReport(code, context);
}

int ReportVelmarError(int32_t code, const VELMARFILE& file)
{
    return ReportVelmarError(code, &file);
}
