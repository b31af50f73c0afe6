/*
 * Tells a face's font format from the first bytes of its file. GetFontFileKind turns away unusable
 * names, ReadFontFile copies the whole file out of GDI, and KindOfFileBytes compares signatures;
 * an empty buffer from a failed step ends as kind 0.
 */
#include "velmar/util/font_file_kind.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "mfc/afxwin.h"
#include "velmar/util/main_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// The whole font file rather than one table.
constexpr DWORD kWholeFontFile = 0;
// Fewer bytes than this tell nothing.
constexpr DWORD kMinimumFileBytes = 10;
// A segment header comes first: the 0x80 marker, the segment type and a four-byte length.
constexpr size_t kType1TextOffset = 6;

uint32_t KindOfFileBytes(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < kMinimumFileBytes)
        return 0;
    const uint8_t* data = bytes.data();
    if (data[0] == 0x80 && data[1] == 0x01 && std::memcmp(data + kType1TextOffset, "%!PS", 4) == 0)
        return kFontFileType1;
    static const uint8_t kTrueTypeVersion[4] = {0x00, 0x01, 0x00, 0x00};
    if (std::memcmp(data, kTrueTypeVersion, 4) == 0)
        return kFontFileTrueType;
    if (std::memcmp(data, "OTTO", 4) == 0)
        return kFontFileOpenTypeCff;
    return 0;
}

// The font file's bytes through a device context of the main window; empty
// when any step fails. Everything taken is given back.
std::vector<uint8_t> ReadFontFile(const char* faceName)
{
    std::vector<uint8_t> bytes;
    LOGFONTA logFont{};
    logFont.lfCharSet = DEFAULT_CHARSET;
    // The terminator is not copied; it comes from the zeroed structure, which holds as long as the
    // name has fewer than LF_FACESIZE characters.
    std::memcpy(logFont.lfFaceName, faceName, std::strlen(faceName));
    // For a face that is not installed GDI selects a substitute, and the bytes are then the
    // substitute's.
    HFONT font = CreateFontIndirectA(&logFont);
    if (!font)
        return bytes;
    CWnd* mainWindow = GetMainWindow();
    const HWND window = mainWindow ? mainWindow->GetSafeHwnd() : nullptr;
    HDC dc = GetDC(window);
    if (dc) {
        HGDIOBJ previous = SelectObject(dc, font);
        const DWORD size = GetFontData(dc, kWholeFontFile, 0, nullptr, 0);
        if (size != GDI_ERROR && size > 0) {
            bytes.resize(size);
            const DWORD read = GetFontData(dc, kWholeFontFile, 0, bytes.data(), size);
            // Cut to what was really delivered, so that no zero filling is taken for file content.
            bytes.resize(read == GDI_ERROR ? 0 : read);
        }
        // The font has to leave the device context before DeleteObject can delete it.
        if (previous)
            SelectObject(dc, previous);
        ReleaseDC(window, dc);
    }
    DeleteObject(font);
    return bytes;
}

}  // namespace

uint32_t GetFontFileKind(const char* faceName)
{
    if (!faceName)
        return 0;
    if (std::strlen(faceName) >= LF_FACESIZE) {
        std::printf("Font name '%s' contains more than 31 characters\n", faceName);
        return 0;
    }
    return KindOfFileBytes(ReadFontFile(faceName));
}
