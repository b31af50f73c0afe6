// The program's list of music-font names: a font of one of these names is
// set in music characters, whatever the category that uses it says.
#pragma once

// The name, trimmed and lower-cased, equals an entry of the list.
bool IsKnownMusicFont(const char* name);
