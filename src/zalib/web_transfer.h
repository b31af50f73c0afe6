// HTTP transfers of the utility library: a download into a file and an
// upload of a file with the PUT method, with progress reports, and the
// connection test.
#pragma once

#include <cstdint>

#include "velmar/util/zalib/char_string.h"
#include "zalib/za_file_impl.h"

namespace zaLib {

class zaFile;

// The argument record of both transfers.
struct WebRequest {
    CharString url;           // empty: the transfer fails
    void* context = nullptr;  // handed to the progress callback
    const char* agent = nullptr;  // the user-agent text; null: DefaultAgentText
    bool quiet = false;       // no message box when no connection is available
    bool useWorker = false;   // download only: run on a thread of its own
};

// Results of WebDownload.
constexpr int32_t kWebDone = 1;
constexpr int32_t kWebCancelled = 0;
constexpr int32_t kWebFailed = -1;
constexpr int32_t kWebWorkerTimedOut = -2;
constexpr int32_t kWebWorkerNotStarted = -3;
// How long a download waits for its worker thread.
constexpr uint32_t kWebWorkerWaitMs = 25000;

// Downloads the URL into the file. Progress: 0 at the start, percentages
// while bytes arrive, 100 at the end, -1 on failure; a false answer cancels.
// The bytes go to a temporary file beside the destination, which takes the
// destination's place only when the whole body has arrived; a failed or
// cancelled download leaves no destination file. Answers kWebDone,
// kWebCancelled, kWebFailed, or with useWorker also kWebWorkerTimedOut
// (the worker goes on alone and its answer is dropped) or
// kWebWorkerNotStarted.
int32_t WebDownload(const zaFile& file, ProgressCallback progress, const WebRequest& request);
// Sends the file's bytes with PUT. kWebDone once the server answered with
// anything but a request for credentials; kWebFailed otherwise.
int32_t WebUpload(const zaFile& file, ProgressCallback progress, const WebRequest& request);
// Whether the system reports a connection.
bool IsInternetConnected();
// "Tutorix " and the operating system's description; made once per process.
const char* DefaultAgentText();

}  // namespace zaLib
