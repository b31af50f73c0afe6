// The browser, help and mail helpers and the support report
// (system_helpers.h).
#include "zalib/system_helpers.h"

#include <cstring>
#include <vector>

#include "win32/path_map.h"
#include "win32/shellapi.h"
#include "win32/winuser.h"
#include "win32/winver.h"
#include "zalib/library_loader.h"
#include "zalib/path_parts.h"
#include "zalib/za_file.h"
#include "zalib/za_file_list.h"

namespace zaLib {

namespace {

constexpr INT_PTR kShellStarted = 32;  // answers above it mean started
constexpr const char* kBrowserLookupFile = "temp.htm";
constexpr const char* kEmptyPage = "<html></html>\n";
constexpr const char* kHelpLibrary = "hhctrl.ocx";
constexpr const char* kHelpFunction = "HtmlHelpA";
constexpr const char* kMailLibrary = "MAPI32.DLL";
constexpr const char* kMailFunction = "MAPISendMail";
constexpr const char* kEngineLibrary = "Corvane.DLL";
constexpr const char* kAttachReminder = " (Remember to attach your file(s)!)";
// The characters a mail link writes as "%XX". Beyond the separators of the
// link, "%" and "#" are escaped too: a text holding them would otherwise be
// read as an escape or be cut off at a fragment mark by the mail program.
constexpr const char* kMailEscapes = " \t\n\r?&=():%#";
constexpr int32_t kMaxVersionBytes = 1 << 20;

// HTML Help commands.
constexpr UINT kHelpCallDisplayTopic = 0x0000;
constexpr UINT kHelpCallDisplayToc = 0x0001;
constexpr UINT kHelpCallDisplayIndex = 0x0002;
constexpr UINT kHelpCallContext = 0x000F;
constexpr UINT kHelpCallCloseAll = 0x0012;
using HtmlHelpProc = HWND(WINAPI*)(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);

// Simple MAPI's records and call, as the mail library takes them.
struct MapiRecipDesc {
    ULONG reserved;
    ULONG recipClass;
    LPSTR name;
    LPSTR address;
    ULONG entryIdSize;
    LPVOID entryId;
};
struct MapiFileDesc {
    ULONG reserved;
    ULONG flags;
    ULONG position;
    LPSTR pathName;
    LPSTR fileName;
    LPVOID fileType;
};
struct MapiMessage {
    ULONG reserved;
    LPSTR subject;
    LPSTR noteText;
    LPSTR messageType;
    LPSTR dateReceived;
    LPSTR conversationId;
    ULONG flags;
    MapiRecipDesc* originator;
    ULONG recipCount;
    MapiRecipDesc* recips;
    ULONG fileCount;
    MapiFileDesc* files;
};
using MapiSendMailProc = ULONG(WINAPI*)(ULONG_PTR session, ULONG_PTR uiParam, MapiMessage* message, ULONG flags,
                                        ULONG reserved);
constexpr ULONG kMapiTo = 1;
constexpr ULONG kMapiLogonUiAndDialog = 0x1 | 0x8;
constexpr ULONG kMapiSuccess = 0;
constexpr ULONG kMapiUserAbort = 1;
constexpr ULONG kMapiLogonFailure = 3;

bool Started(HINSTANCE answer)
{
    return reinterpret_cast<INT_PTR>(answer) > kShellStarted;
}

LPSTR Writable(CharString& text)
{
    return const_cast<LPSTR>(text.GetText());
}

// True when MAPI handled the mail (sent, cancelled by the user, or refused
// at logon, which the user has seen).
bool SendThroughMapi(HWND owner, const zaFileList* attachments, const MailMessage& message)
{
    LibraryLoader library;
    if (!library.Load(kMailLibrary))
        return false;
    const auto send = reinterpret_cast<MapiSendMailProc>(reinterpret_cast<void (*)()>(library.GetSymbol(kMailFunction)));
    if (!send)
        return false;
    CharString subject = message.subject;
    CharString body = message.body;
    CharString name = message.address;
    CharString address = CharString("SMTP:") + message.address;
    MapiMessage mail{};
    if (!subject.IsEmpty())
        mail.subject = Writable(subject);
    if (!body.IsEmpty())
        mail.noteText = Writable(body);
    MapiRecipDesc recipient{};
    if (!message.address.IsEmpty()) {
        recipient.recipClass = kMapiTo;
        recipient.name = Writable(name);
        recipient.address = Writable(address);
        mail.recipCount = 1;
        mail.recips = &recipient;
    }
    const int32_t count = attachments ? attachments->GetCount() : 0;
    std::vector<CharString> paths;
    std::vector<MapiFileDesc> files;
    paths.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        // Paths on this system are already long names.
        if (const zaFile* file = attachments->At(i))
            paths.push_back(file->GetPath());
    }
    for (CharString& path : paths) {
        MapiFileDesc file{};
        file.position = ULONG(-1);
        file.pathName = Writable(path);
        files.push_back(file);
    }
    mail.fileCount = ULONG(files.size());
    mail.files = files.empty() ? nullptr : files.data();
    const ULONG answer = send(0, reinterpret_cast<ULONG_PTR>(owner), &mail, kMapiLogonUiAndDialog, 0);
    return answer == kMapiSuccess || answer == kMapiUserAbort || answer == kMapiLogonFailure;
}

// ProductName and FileVersion of a module's file from its version
// information; the defaults stay where it has none.
void ReadProductVersion(const CharString& path, CharString& product, CharString& version)
{
    DWORD handle = 0;
    const DWORD size = path.IsEmpty() ? 0 : GetFileVersionInfoSizeA(path.GetText(), &handle);
    if (size == 0 || size > DWORD(kMaxVersionBytes))
        return;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoA(path.GetText(), handle, size, block.data()))
        return;
    LPVOID pairs = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &pairs, &length) || length < 4)
        return;
    const WORD* pair = static_cast<const WORD*>(pairs);
    const CharString prefix = CharString::Format("\\StringFileInfo\\%.4x%.4x\\", unsigned(pair[0]), unsigned(pair[1]));
    LPVOID text = nullptr;
    if (VerQueryValueA(block.data(), (prefix + "ProductName").GetText(), &text, &length) && text)
        product = static_cast<const char*>(text);
    if (VerQueryValueA(block.data(), (prefix + "FileVersion").GetText(), &text, &length) && text)
        version = static_cast<const char*>(text);
}

CharString ProgramPath()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? CharString(path) : CharString();
}

}  // namespace

bool OpenInBrowser(const char* url)
{
    if (!url)
        return false;
    // The program that opens web pages, asked of a file of that kind; one is
    // made for the question when there is none. The desktop here tells a
    // file's kind by its content, so the file made holds an empty page
    // rather than nothing.
    zaFile lookup(kBrowserLookupFile);
    bool made = false;
    if (!lookup.IsFile() && lookup.Create()) {
        made = true;
        lookup.Write(kEmptyPage, int32_t(std::strlen(kEmptyPage)));
        lookup.Close();
    }
    CharString program;
    const int32_t found = lookup.FindExecutable(program);
    if (made)
        lookup.Delete();
    if (found != 0 || program.IsEmpty())
        return false;
    const CharString quoted = CharString("\"") + url + "\"";
    return Started(ShellExecuteA(GetDesktopWindow(), nullptr, program.GetText(), quoted.GetText(), nullptr,
                                 SW_SHOWNORMAL));
}

bool ShowHelp(const char* helpFile, int32_t command, int32_t topic)
{
    if (!helpFile || !zaFile(helpFile).IsFile())
        return false;
    UINT call = 0;
    DWORD_PTR data = 0;
    bool viewer = true;
    switch (command) {
    case kHelpDisplayTopic:
        call = kHelpCallDisplayTopic;
        data = DWORD_PTR(topic);
        break;
    case kHelpContext:
        call = kHelpCallContext;
        data = DWORD_PTR(topic);
        break;
    case kHelpCloseAll:
        call = kHelpCallCloseAll;
        break;
    case kHelpDisplayIndex:
        call = kHelpCallDisplayIndex;
        break;
    case kHelpDisplayContents:
        call = kHelpCallDisplayToc;
        break;
    default:
        viewer = false;
        break;
    }
    if (viewer) {
        LibraryLoader library;
        const auto help = library.Load(kHelpLibrary) ? reinterpret_cast<HtmlHelpProc>(reinterpret_cast<void (*)()>(library.GetSymbol(kHelpFunction)))
                                                     : nullptr;
        if (help)
            return help(GetDesktopWindow(), helpFile, call, data) != nullptr;
        // Without the help viewer there is no window to close; the other
        // commands show the help in the browser, at the topic where one is given.
        if (command == kHelpCloseAll)
            return false;
        if (command != kHelpDisplayTopic && command != kHelpContext)
            topic = 0;
    }
    // The browser here reads the file's own path, not its Windows form.
    CharString url = CharString("file://") + StvPosixPathFromAnsi(helpFile).c_str();
    if (topic > 0)
        url += CharString::Format("?topic=%d", int(topic));
    return OpenInBrowser(url.GetText());
}

CharString BuildMailLink(const zaFileList* attachments, const MailMessage& message)
{
    CharString link = CharString("mailto:") + message.address;
    CharString body = message.body;
    if (attachments && attachments->GetCount() > 0)
        body += kAttachReminder;
    const char* separator = "?";
    if (!message.subject.IsEmpty()) {
        CharString subject = message.subject;
        subject.EscapeHex(kMailEscapes, "%");
        link += CharString(separator) + "subject=" + subject;
        separator = "&";
    }
    if (!body.IsEmpty()) {
        body.EscapeHex(kMailEscapes, "%");
        link += CharString(separator) + "body=" + body;
    }
    return link;
}

bool SendMail(HWND owner, const zaFileList* attachments, const MailMessage& message)
{
    if (GetProfileIntA("Mail", "MAPI", 0) != 0 && SendThroughMapi(owner, attachments, message))
        return true;
    const CharString link = BuildMailLink(attachments, message);
    // The user attaches the files by hand: each one's folder is shown.
    const int32_t count = attachments ? attachments->GetCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const zaFile* file = attachments->At(i);
        if (!file)
            continue;
        const CharString folder = GetFolderPart(file->GetPath());
        ShellExecuteA(owner, "explore", folder.GetText(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    return Started(ShellExecuteA(owner, "open", link.GetText(), nullptr, nullptr, SW_SHOWNORMAL));
}

CharString BuildSupportReport(const SupportRequest& request)
{
    CharString report("\n\n\nThe following information was generated automatically to aid Technical Support:\n");

    CharString product("N/A");
    CharString version("N/A");
    ReadProductVersion(ProgramPath(), product, version);
    report += CharString("\n") + product + " " + version;

    CharString engine("Notation Engine");
    CharString engineVersion("N/A");
    LibraryLoader library;
    zaFile engineFile;
    if (library.Load(kEngineLibrary) && library.GetModuleFile(engineFile))
        ReadProductVersion(engineFile.GetPath(), engine, engineVersion);
    report += CharString("\n") + engine + " " + engineVersion;

    report += CharString("\nOS: ") + GetOSDescription();
    report += CharString("\nProcessor: ") + GetProcessorDescription();

    // The megabytes come from the full figures: the 32-bit byte counts of
    // GetPhysicalMemory would cap them at 4095 MB.
    MEMORYSTATUS memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    report += CharString::Format("\nRAM Total: %lluMB", static_cast<unsigned long long>(memory.dwTotalPhys >> 20));
    report +=
        CharString::Format("\nRAM Avail for TXS: %lluMB", static_cast<unsigned long long>(memory.dwAvailPhys >> 20));
    report += CharString::Format("\nPage size: %lu", static_cast<unsigned long>(system.dwPageSize));
    report += CharString::Format("\nMemory Load: %lu", static_cast<unsigned long>(memory.dwMemoryLoad));
    if (!request.extra.IsEmpty())
        report += CharString("\n") + request.extra;
    return report;
}

bool SendSupportReport(HWND owner, const SupportRequest& request)
{
    MailMessage message;
    message.address = request.address;
    message.body = BuildSupportReport(request);
    return SendMail(owner, nullptr, message);
}

}  // namespace zaLib
