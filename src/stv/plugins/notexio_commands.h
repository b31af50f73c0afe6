// The program's side of the Notexio (MusicXML) plug-in, internal plug-in 2:
// importing a file recognised when it was opened, and the plug-in's own
// import and export commands. Each import leaves the hand grabber current.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

class VELMARFILE;

constexpr int32_t kNotexioPluginKey = 2;
constexpr int32_t kHandGrabberTool = STID_HandGrabber;
constexpr unsigned kNotexioImportCommand = 35607;
constexpr unsigned kNotexioExportCommand = 35608;

// Imports the file through the plug-in (item -1 with the file), or runs the
// plug-in's import command (item 1) without one; then the hand grabber
// becomes the current tool, whether or not the plug-in succeeded. Answers
// the plug-in's success.
bool InvokeNotexioPlugin(const VELMARFILE* file);
// The document template's road for a file of kind 32: the plug-in makes its
// own document.
bool OpenXmlDocumentFile(const VELMARFILE& file);
// The plug-in's export command (item 2).
bool ExportNotexioDocument();
