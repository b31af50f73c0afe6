// The undo log: when kept, every edit that ends or is cancelled and every
// step of undoing or redoing to a level appends one line to "stvundo.log" in
// the program's current folder, written as a text file (lines end in CR LF).
// The file is opened and closed for each write; one that cannot be opened is
// skipped silently.
#pragma once

// The log file's name, in the current folder.
constexpr const char* kUndoLogFileName = "stvundo.log";

// Appends "<file name of the current document>:    <text>\n", preceded once
// per run by the session header with the current date and time. The name and
// the text are written as they are. Nothing while the log is not kept.
void WriteUndoLogLine(const char* text);

// The next write starts with a session header again, as in a new run.
void RestartUndoLogSession();
