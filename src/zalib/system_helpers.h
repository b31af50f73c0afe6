// The utility library's system helpers: the millisecond clock that stamps
// audio blocks, the processor-speed estimate that chooses the output latency,
// the operating-system and processor texts, memory figures, today's date,
// window centring, and the shell helpers that open a browser, show help and
// send mail (through Simple MAPI when the system has it, else a "mailto:"
// link). The code-page conversions are in text_conversion.h.
#pragma once

#include <cstdint>

#include "velmar/util/zalib/char_string.h"
#include "win32/wintypes.h"

namespace zaLib {

class zaFileList;

// --- Clock and timing ----------------------------------------------------

// Milliseconds since an arbitrary origin: the performance counter divided by
// its ticks per millisecond, the division asked of the system once and kept.
// 0 on a system without a counter of at least 1 kHz.
int64_t GetPerformanceCounterMs();
// The clock after sleeping `ms` minus the clock before.
int64_t MeasureSleep(uint32_t ms);
// The processor's time-stamp counter; 0 where the processor has none that
// the library can read.
int64_t ReadTimeStampCounter();

// --- Processor, memory and system ----------------------------------------

// The processor's speed in MHz, measured once against the performance counter
// and kept. Where the measurement gives nothing (no counter, no time-stamp
// counter, a counter that stands still) the speed the system's processor
// description names; 0 when there is none either.
int32_t GetProcessorSpeedMHz();
// " at 2.4 GHz" for 2394 MHz, " at 999 MHz" for 999: the speed part of the
// processor description.
CharString FormatProcessorSpeed(int32_t mhz);
// The processor's name, speed and count, e.g. "Intel(R) Core(TM) ... at 2.4 GHz (x4)".
CharString GetProcessorDescription();
// "Microsoft Windows " and the edition, service pack and build of the system.
CharString GetOSDescription();

enum : int32_t {
    kPhysicalMemoryTotal = 0,
    kPhysicalMemoryAvailable = 1,
};
// Total (0) or available (1) physical memory in bytes, capped as the 32-bit
// memory status caps it; 0 for any other kind.
uint32_t GetPhysicalMemory(int32_t which);

// --- Dates and windows ---------------------------------------------------

// Sets `text` to today's local date as "%a, %b %d, %Y" in English, e.g.
// "Tue, Dec 15, 2026". The text fits a 20-byte buffer.
void FormatToday(CharString& text);
// Moves the window to the middle of the primary screen, repainting it, when
// that changes its position.
void CenterWindowOnScreen(HWND window);

// --- Shell: browser, help, mail ------------------------------------------

// Opens the url in the program that opens ".htm" files, the url quoted as its
// parameter (a query such as "?topic=" survives, as a shell open of a file
// url would not keep it). False without such a program or when it does not start.
bool OpenInBrowser(const char* url);

// Help commands of ShowHelp.
enum : int32_t {
    kHelpDisplayTopic = 0,
    kHelpContext = 1,
    kHelpCloseAll = 2,
    kHelpDisplayIndex = 3,
    kHelpDisplayContents = 4,
    kHelpInBrowser = 5,  // and any other value
};
// False when the help file does not exist. Commands 0 to 4 go to the HTML
// Help viewer (false where the system has none); any other command opens
// "file://" + the file's path, with "?topic=" + topic for a topic above 0, in
// the browser.
bool ShowHelp(const char* helpFile, int32_t command, int32_t topic);

struct MailMessage {
    CharString address;
    CharString subject;
    CharString body;
};
// Sends the message through Simple MAPI when the profile's [Mail] MAPI is set
// and "MAPI32.DLL" handles it; otherwise opens a "mailto:" link (the subject
// and body escaped) and, for each attachment, an Explorer window on its
// folder so the user can attach it by hand. `attachments` may be null.
bool SendMail(HWND owner, const zaFileList* attachments, const MailMessage& message);

struct SupportRequest {
    CharString address;
    CharString extra;
};
// The support-information report: program and engine versions, system,
// processor and memory, then the request's extra text.
CharString BuildSupportReport(const SupportRequest& request);
// Sends that report by mail to the request's address, without subject or
// attachments.
bool SendSupportReport(HWND owner, const SupportRequest& request);

}  // namespace zaLib
