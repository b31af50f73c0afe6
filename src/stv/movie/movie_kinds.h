// The movie and sound file kinds the movie window accepts, by extension.
#pragma once

#include <cstdint>

// The program's file-kind number of a path's extension (any case), 0 for
// one the window does not accept.
int32_t MovieFileKind(const char* path);
// Player kind of an accepted file kind: 1 for the QuickTime kinds ("MOV",
// "QT", "M4V"), which show a drawn controller bar, 2 for every other one;
// 0 for kind 0.
int32_t MoviePlayerKind(int32_t fileKind);

// The open dialog's filter of the accepted kinds: "Movies and sounds", then
// "*.mov;*.wmv;..." and "All files", "*.*", each text ended by a NUL and
// the whole by one more.
const char* MovieFileFilter();
