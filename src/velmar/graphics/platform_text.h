// Text measuring and drawing for 8-bit and UTF-8 text through the current
// graphics context, and the double-byte text setting and characters.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// ---- Text measuring and drawing -------------------------------------------
// With the UTF-8 flag the first `length` bytes are UTF-8, else 8-bit text.
bool GetTextExtentForEncoding(HDC dc, const char* text, int length, SIZE* size, int spare, bool utf8);
// Draws at a device point through the current graphics context; alignment 1
// is top-left, anything else baseline-left. Answers the previous alignment.
UINT DrawStringAt(int x, int y, const char* text, int length, int alignment, int spare, bool utf8,
                  bool drawingFlag);
// One line into a rectangle. horizontal: 0 left, 1 centred, 2 right;
// vertical: 0 the top is the baseline, 1 top, 2 centred; ellipsis: 0 none,
// 1 at the end, 2 in the middle of a path.
void DrawTextInRect(HDC dc, const char* text, int length, const RECT* rect, int horizontal, int vertical,
                    int ellipsis, bool utf8);
void DrawLineDC(int x1, int y1, int x2, int y2, HDC dc);
void DrawLineOnContext(int x1, int y1, int x2, int y2);

// ---- Double-byte text ----------------------------------------------------
// The "DBCS" setting of section "Settings": 1 on, 2 (default) follow the
// system, other values off.
int GetDBCSSetting();
bool IsDBCSSettingOn();
bool IsDBCSEnabled();
// Font number, or any number with bit 15 set for the current font.
bool IsDBCSFont(int font);
// Reads one character at `index`; answers the index of the next one.
int ReadTextChar(const char* text, int index, int font, uint16_t* character, int dbcsMode);
// Writes a character into 3 bytes; answers the bytes written (0, 1 or 2).
int WriteTextChar(uint16_t character, char* buffer);
// Forgets the once-per-run answers (for tests and after a settings change).
void ResetDBCSCaches();
