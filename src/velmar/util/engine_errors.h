// The engine error reporter. Engine functions answer failure with a negative
// engine error code; a caller that decides to tell the user hands the code,
// and for some codes a context, to ReportVelmarError, which shows the code's
// text from the resource library's error-text resource in a message box.
//
// The error-text resource (data resource 1000 of the resource library) is a
// run of records without gaps: a signed 16-bit code (little-endian) and its
// NUL-terminated 8-bit text; a record of code 0 ends the run.
#pragma once

#include <cstddef>
#include <cstdint>

class VELMARFILE;

constexpr int kVelmarErrorTextResourceId = 1000;
// A text is cut to 200 characters; 201 bytes hold any of them.
constexpr int kVelmarErrorTextLimit = 200;
constexpr int kVelmarErrorTextSize = kVelmarErrorTextLimit + 1;
// The text of a code that has none.
constexpr const char* kUnknownVelmarErrorFormat = "Velmar error %d";

// Codes the reporter treats in a way of its own.
constexpr int32_t kFatalVelmarError = -150;
constexpr int32_t kOutOfGlobalMemoryError = -175;
constexpr int32_t kTimerNotSetError = -177;
constexpr int32_t kAutoSaveTimerNotSetError = -178;
// A failure whose own message has been shown already: nothing more is.
constexpr int32_t kReportedAlreadyError = -45;
constexpr int32_t kResourceLibraryMissingError = -505;
constexpr int32_t kLeftOutItemsWarning = -1000;
constexpr int32_t kChangedItemsWarning = -1001;
// The resource library cannot hold its own absence: this text is the
// program's.
constexpr const char* kResourceLibraryMissingFormat = "Cannot load Resource DLL %s";

// The text of `code` (its low 16 bits as a signed number) from the error-text
// resource into `buffer` (`size` bytes; cut to 200 characters and to the
// buffer), else "Velmar error <code>". Answers the buffer.
char* GetVelmarErrorText(int32_t code, char* buffer, int size);

// The walk behind GetVelmarErrorText over error-text records of `dataSize`
// bytes: true and the text in `buffer` at the first record of `code`. The walk
// never reads past `dataSize`: a run without its closing record ends at the
// last whole record, and a record cut short counts as absent. False (and an
// empty buffer) when the code has no record or the arguments are unusable.
bool FindVelmarErrorText(const void* data, size_t dataSize, int16_t code, char* buffer, int size);

// True when the printf-style `format` takes at most the arguments `kinds`
// names, in order: 's' a text, 'd' an int. A conversion of another kind, a
// width or precision taken from the arguments, a length modifier or more
// conversions than kinds make it false; "%%" takes nothing.
bool FormatTakesArguments(const char* format, const char* kinds);

// Shows the code's report and answers 0. What the context must be depends on
// the code:
//   0                       nothing is shown
//   -150                    the program ends with the text (fatal exit)
//   -175                    the out-of-memory box
//   -1000, -1001            an information box with the text
//   -34, -500, -501         the text formatted with the context text
//   -505                    "Cannot load Resource DLL %s" with the context text
//   -503                    the text formatted with the context number
//   -10, -33                the text formatted with the file's path and the
//                           program, version and platform that wrote it
//   -1 to -9, -11, -12, -15 to -18, -21 to -23, -26, -28 to -32, -35 to -44,
//   -46, -48 to -52
//                           the text formatted with the file's path, then the
//                           system message of its last system error
//   -24, -25, -27           the text formatted with the file's last system
//                           error and path, then its system message
//   -177, -178              the text formatted with the thread's last system
//                           error, then its system message
//   -45                     nothing (its message was shown already)
//   any other code          the text as it stands
// A context of another kind than the code takes, or none, reads as an empty
// text, the number 0 or a file with an empty path and no system error. A
// text whose placeholders do not fit the context is shown as it stands.
int ReportVelmarError(int32_t code);
int ReportVelmarError(int32_t code, std::nullptr_t);
int ReportVelmarError(int32_t code, const char* text);
int ReportVelmarError(int32_t code, int32_t number);
int ReportVelmarError(int32_t code, const VELMARFILE* file);
int ReportVelmarError(int32_t code, const VELMARFILE& file);
