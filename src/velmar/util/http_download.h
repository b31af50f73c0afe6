// Saving the body of an HTTP reply into a file, as the update check does.
#pragma once

namespace Tutorix {

class StdFile;

// The agent name the program's downloads announce.
constexpr const char* kDownloadAgentName = "TessitronOnline";

// Deletes the file first, so a failed download leaves no old copy; then
// fetches the URL afresh (bypassing caches) and writes the body into the
// file when the reply has status 200 and a content length. Blocks the
// calling thread for the whole transfer. True when the file exists
// afterwards.
bool DownloadToFile(StdFile& file, const char* url);

}  // namespace Tutorix
