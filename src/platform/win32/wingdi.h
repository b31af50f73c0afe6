// Graphics device interface of the platform layer: device contexts drawing
// into 32-bit ARGB image surfaces, fonts found through fontconfig and measured
// with FreeType, text, lines, rectangles, pixels and block transfers.
//
// Coordinates are device pixels (no mapping modes); every device context has
// 96 dots per inch. Colours are COLORREF 0x00BBGGRR; the top byte is ignored.
#pragma once

#include "win32/wintypes.h"

extern "C" {

// ---- Errors and region answers -----------------------------------------
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)
#define CLR_INVALID 0xFFFFFFFFu
// Region answers; 0 (RGN_ERROR) is an error.
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// ---- Object types ------------------------------------------------------
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// ---- Stock objects -----------------------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// ---- Fonts -------------------------------------------------------------
#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define EASTEUROPE_CHARSET 238
#define RUSSIAN_CHARSET 204
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define BALTIC_CHARSET 186
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8

#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// tmPitchAndFamily: TMPF_FIXED_PITCH set means a variable-pitch font.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

typedef struct tagLOGFONTA {
    LONG lfHeight;  // < 0: character (em) height in pixels; > 0: cell height; 0: 16-pixel cell
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;

typedef struct tagLOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

static_assert(sizeof(LOGFONTA) == 60 && sizeof(LOGFONTW) == 92);

typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;

typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;

static_assert(sizeof(TEXTMETRICA) == 56 && sizeof(TEXTMETRICW) == 60);

// Fonts resolve their face name through fontconfig: a name it knows is used
// as it stands, any other takes the face fontconfig substitutes. Weights of
// 600 and above ask for the bold face (drawn emboldened, one pixel wider per
// character, when the family has none); italic without an italic face is slanted. Advance widths are the
// unhinted advances rounded to whole pixels, the same for measuring and
// drawing; text is not kerned (GetKerningPairs reports the pairs). Width and
// orientation are kept for GetObject but not applied.
// Whether fontconfig knows a family of exactly this name (a name it would
// only substitute answers FALSE).
STVPLATFORM_API BOOL WINAPI StvFontFamilyInstalled(LPCSTR name);
// A count that grows each time the set of fonts a name can resolve to
// changes (a font file added): what was learnt by realising a font holds
// while it stays the same.
STVPLATFORM_API DWORD WINAPI StvFontSetGeneration(void);
STVPLATFORM_API HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
STVPLATFORM_API HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font);
STVPLATFORM_API HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation,
                                         int weight, DWORD italic, DWORD underline, DWORD strikeOut,
                                         DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                                         DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
STVPLATFORM_API HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation,
                                         int weight, DWORD italic, DWORD underline, DWORD strikeOut,
                                         DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                                         DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);

// The bytes of the font file behind the device context's selected font (the
// file of the face it resolved to): table 0 is the whole file, any other
// table the sfnt table of that tag (its four characters in memory order, as
// a little-endian DWORD). From `offset` on at most `size` bytes are copied;
// a null buffer or a size of 0 answers the length of the file or table.
// GDI_ERROR for a bad device context, a missing table or an offset past its end.
STVPLATFORM_API DWORD WINAPI GetFontData(HDC dc, DWORD table, DWORD offset, LPVOID buffer, DWORD size);

// ---- Font enumeration, widths, kerning, character sets ------------------
// Face names are fontconfig's families, cut to 31 characters. A face that is
// not installed realizes as the face fontconfig substitutes ("Arial" and
// "Times New Roman" become the metric-compatible faces when installed), and
// GetTextFace names that face. Text is turned by lfEscapement (tenths of a
// degree, anticlockwise) about its reference point; extents stay unturned.
// A symbol face (its code pages say so, or its only map is the symbol one)
// realizes in SYMBOL_CHARSET and maps byte b of an A call to 0xF000 + b; W
// text finds the same glyph by b itself or by b's 8-bit code-page character.
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define VIETNAMESE_CHARSET 163
#define THAI_CHARSET 222
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define MAC_CHARSET 77

#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

#define NTM_ITALIC 0x00000001
#define NTM_BOLD 0x00000020
#define NTM_REGULAR 0x00000040
#define NTM_PS_OPENTYPE 0x00020000
#define NTM_TT_OPENTYPE 0x00040000
#define NTM_TYPE1 0x00100000

#define LF_FULLFACESIZE 64

typedef struct tagNEWTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
} NEWTEXTMETRICA, *PNEWTEXTMETRICA, *LPNEWTEXTMETRICA;

typedef struct tagFONTSIGNATURE {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
} FONTSIGNATURE, *PFONTSIGNATURE, *LPFONTSIGNATURE;

typedef struct tagNEWTEXTMETRICEXA {
    NEWTEXTMETRICA ntmTm;
    FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXA;

typedef struct tagENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
} ENUMLOGFONTEXA, *LPENUMLOGFONTEXA;

static_assert(sizeof(NEWTEXTMETRICA) == 72 && sizeof(NEWTEXTMETRICEXA) == 96 && sizeof(ENUMLOGFONTEXA) == 188);

// The callback gets an ENUMLOGFONTEXA and a NEWTEXTMETRICEXA (both as their
// first members' types) and the font type; 0 stops the enumeration.
typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM);

// Installed faces only, never a substitute. An empty lfFaceName lists one
// entry per family and character set; a name lists every style of that
// family. DEFAULT_CHARSET lists every set a face serves, another set only
// that set. The metrics are those of the face at an em of ntmSizeEM pixels
// (its design units). TrueType and OpenType faces are TRUETYPE_FONTTYPE;
// Type 1 faces are of type 0 with NTM_TYPE1. Answers the callback's last
// answer, 1 when it was never called, 0 for bad arguments.
STVPLATFORM_API int WINAPI EnumFontFamiliesExA(HDC dc, LPLOGFONTA font, FONTENUMPROCA proc, LPARAM data,
                                               DWORD flags);

typedef struct _ABC {
    int abcA;
    UINT abcB;
    int abcC;
} ABC, *PABC, *LPABC;

typedef struct tagKERNINGPAIR {
    WORD wFirst;
    WORD wSecond;
    int iKernAmount;
} KERNINGPAIR, *LPKERNINGPAIR;

static_assert(sizeof(ABC) == 12 && sizeof(KERNINGPAIR) == 8);

// The A forms take character codes (bytes, as the A text calls read them).
// ABC widths: TrueType and OpenType faces only (FALSE for others); A is the
// left bearing, B the ink width, C the rest of the advance, unhinted pixels.
STVPLATFORM_API BOOL WINAPI GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths);
// Advance widths of every face, as the text calls measure them.
STVPLATFORM_API BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths);
STVPLATFORM_API BOOL WINAPI GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths);
// The horizontal pairs of the face's 'kern' table between byte codes, the
// amounts in pixels of the font. A null buffer or a count of 0 answers the
// number of pairs; else at most `count` pairs are copied and counted.
STVPLATFORM_API DWORD WINAPI GetKerningPairsA(HDC dc, DWORD count, LPKERNINGPAIR pairs);

#define TCI_SRCCHARSET 1
#define TCI_SRCCODEPAGE 2
#define TCI_SRCFONTSIG 3
#define CP_SYMBOL 42

typedef struct tagCHARSETINFO {
    UINT ciCharset;
    UINT ciACP;
    FONTSIGNATURE fs;
} CHARSETINFO, *PCHARSETINFO, *LPCHARSETINFO;

// The realized character set of the selected font (DEFAULT_CHARSET on
// error), with the face's Unicode and code-page ranges when asked.
STVPLATFORM_API int WINAPI GetTextCharsetInfo(HDC dc, LPFONTSIGNATURE signature, DWORD flags);
// TCI_SRCCHARSET and TCI_SRCCODEPAGE take the value itself in place of the
// pointer; TCI_SRCFONTSIG points to the two code-page range words (the
// lowest set bit that names a set decides).
STVPLATFORM_API BOOL WINAPI TranslateCharsetInfo(DWORD* source, LPCHARSETINFO info, DWORD flags);

#define FR_PRIVATE 0x10
// Adds the faces of a font file for this process only (FR_PRIVATE is
// required); answers the number of faces, 0 when none could be added.
STVPLATFORM_API int WINAPI AddFontResourceExA(LPCSTR name, DWORD flags, LPVOID reserved);
// Font files installed system-wide by old programs do not exist here: the
// removal finds nothing and answers FALSE.
STVPLATFORM_API BOOL WINAPI RemoveFontResourceA(LPCSTR fileName);

#define QUERYESCSUPPORT 8
#define GETFACENAME 513
// QUERYESCSUPPORT (input: the escape as a DWORD) answers 1 for the escapes
// here; GETFACENAME writes the selected face's PostScript name, terminated,
// and answers its length with the terminator. Other escapes answer 0, errors -1.
STVPLATFORM_API int WINAPI ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int outputSize,
                                     LPSTR output);

// ---- Pens, brushes, bitmaps --------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // x is the width; y unused
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

STVPLATFORM_API HPEN WINAPI CreatePen(int style, int width, COLORREF color);
STVPLATFORM_API HBRUSH WINAPI CreateSolidBrush(COLORREF color);
// Every bitmap is a 32-bit surface whatever the device context; a new one is
// opaque black. A zero width or height gives the 1x1 monochrome stock bitmap.
// CreateBitmap converts initial bits of 1, 16 (5-5-5), 24 or 32 bits per
// pixel (rows padded to 16 bits, as device-dependent bitmaps are); 4 and 8
// bits, which would need a palette, start black.
STVPLATFORM_API HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
STVPLATFORM_API HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                                            const void* bits);
// CreateBitmap with the size, planes, depth and bits of a description.
STVPLATFORM_API HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* description);

// ---- Objects -----------------------------------------------------------
STVPLATFORM_API HGDIOBJ WINAPI GetStockObject(int index);
// Fonts, pens, brushes and bitmaps. With a null buffer: the size needed.
STVPLATFORM_API int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
STVPLATFORM_API int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
STVPLATFORM_API DWORD WINAPI GetObjectType(HGDIOBJ object);
// Answers the object of the same kind selected before, null on error.
STVPLATFORM_API HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
STVPLATFORM_API HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
// Fails for an object selected into a device context and for a bad handle;
// a stock object answers TRUE and stays.
STVPLATFORM_API BOOL WINAPI DeleteObject(HGDIOBJ object);

// ---- Device contexts ---------------------------------------------------
// A memory device context starts on a 1x1 monochrome stock bitmap.
STVPLATFORM_API HDC WINAPI CreateCompatibleDC(HDC dc);
STVPLATFORM_API BOOL WINAPI DeleteDC(HDC dc);
// Null names the screen (1920x1080); a window's device context draws into the
// window's own surface, sized to its client rectangle.
STVPLATFORM_API HDC WINAPI GetDC(HWND window);
STVPLATFORM_API int WINAPI ReleaseDC(HWND window, HDC dc);
STVPLATFORM_API int WINAPI SaveDC(HDC dc);
STVPLATFORM_API BOOL WINAPI RestoreDC(HDC dc, int savedDc);

#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RC_BITBLT 0x0001
#define RC_BITMAP64 0x0008
#define RC_STRETCHBLT 0x0800
STVPLATFORM_API int WINAPI GetDeviceCaps(HDC dc, int index);
// The device's nearest solid colour: on the 24-bit surfaces of this layer,
// the colour itself (the top byte cleared); CLR_INVALID without a context.
STVPLATFORM_API COLORREF WINAPI GetNearestColor(HDC dc, COLORREF colour);

// ---- Text attributes ---------------------------------------------------
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TA_MASK (TA_BASELINE | TA_CENTER | TA_UPDATECP | TA_RTLREADING)

#define TRANSPARENT 1
#define OPAQUE 2

// Each setter answers the value before; GDI_ERROR / CLR_INVALID / 0 on a bad
// device context.
STVPLATFORM_API UINT WINAPI SetTextAlign(HDC dc, UINT align);
STVPLATFORM_API UINT WINAPI GetTextAlign(HDC dc);
STVPLATFORM_API COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
STVPLATFORM_API COLORREF WINAPI GetTextColor(HDC dc);
STVPLATFORM_API COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
STVPLATFORM_API COLORREF WINAPI GetBkColor(HDC dc);
STVPLATFORM_API int WINAPI SetBkMode(HDC dc, int mode);
STVPLATFORM_API int WINAPI GetBkMode(HDC dc);
// Raster operation of pen drawing: R2_COPYPEN (the default) puts the pen
// colour; R2_NOT inverts the pixels under the pen and R2_NOTXORPEN puts
// the inverse of pixel xor pen, so drawing the same lines twice in either
// restores them. Other modes are refused (answer 0); the previous mode
// otherwise.
#define R2_NOT 6
#define R2_NOTXORPEN 10
#define R2_COPYPEN 13
STVPLATFORM_API int WINAPI SetROP2(HDC dc, int mode);
STVPLATFORM_API int WINAPI GetROP2(HDC dc);

// ---- Text --------------------------------------------------------------
// The A forms take text in the 8-bit code page (CP_ACP).
STVPLATFORM_API BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
STVPLATFORM_API BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
STVPLATFORM_API BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size);
STVPLATFORM_API BOOL WINAPI GetTextExtentPointW(HDC dc, LPCWSTR text, int count, LPSIZE size);
// fit (when asked) counts the characters whose extent stays within maxExtent;
// partial[i] is the extent of the first i + 1 characters, for all `count`.
STVPLATFORM_API BOOL WINAPI GetTextExtentExPointA(HDC dc, LPCSTR text, int count, int maxExtent,
                                                  INT* fit, INT* partial, LPSIZE size);
STVPLATFORM_API BOOL WINAPI GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent,
                                                  INT* fit, INT* partial, LPSIZE size);
STVPLATFORM_API BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
STVPLATFORM_API BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
// The family of the face the selected font resolved to; answers the number of
// characters copied (with the terminator), or the size needed when buffer is null.
STVPLATFORM_API int WINAPI GetTextFaceA(HDC dc, int size, LPSTR buffer);
STVPLATFORM_API int WINAPI GetTextFaceW(HDC dc, int size, LPWSTR buffer);
STVPLATFORM_API BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
STVPLATFORM_API BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_PDY 0x2000
// ETO_OPAQUE fills the rectangle with the background colour, ETO_CLIPPED
// clips the text to it; advances from `dx` replace the font's when given.
STVPLATFORM_API BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect,
                                        LPCSTR text, UINT count, const INT* dx);
STVPLATFORM_API BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect,
                                        LPCWSTR text, UINT count, const INT* dx);

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000
// Answers the height of the text drawn (from the rectangle's top when
// vertically centred or bottom-aligned), 0 on error; count -1: terminated
// text. DT_CALCRECT keeps left and top and sets right and bottom to the
// extent of the lines. Without DT_NOPREFIX, '&' marks (and underlines) the
// next character and "&&" is one '&'. The ellipsis flags fit each line that
// is too wide: DT_END_ELLIPSIS cuts its end, DT_PATH_ELLIPSIS the part before
// the last path component, DT_WORD_ELLIPSIS after the last whole word. With
// DT_MODIFYSTRING a one-line text the ellipsis changed is written back as
// shown (prefix marks removed, terminated); the buffer must hold count + 4
// characters. DT_EXPANDTABS puts tab stops every 8 average character widths
// (or the DT_TABSTOP count in bits 8-15).
STVPLATFORM_API int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
STVPLATFORM_API int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);

// ---- Lines, rectangles, pixels -----------------------------------------
STVPLATFORM_API BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// Draws with the selected pen up to, not including, the end point.
STVPLATFORM_API BOOL WINAPI LineTo(HDC dc, int x, int y);
STVPLATFORM_API BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT position);
// Outline with the pen, inside with the brush; right and bottom excluded.
STVPLATFORM_API BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
STVPLATFORM_API int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
STVPLATFORM_API int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Inverts every colour channel of the rectangle (right and bottom excluded).
STVPLATFORM_API BOOL WINAPI InvertRect(HDC dc, const RECT* rect);
// The focus frame: every other pixel of the rectangle's edge inverted, so a
// second call takes it away. Nothing on a page.
STVPLATFORM_API BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect);
STVPLATFORM_API COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
STVPLATFORM_API COLORREF WINAPI GetPixel(HDC dc, int x, int y);

// ---- Clipping ----------------------------------------------------------
// The clip area is one rectangle: IntersectClipRect narrows it, SelectClipRgn
// with a null region removes it (other regions are not supported).
STVPLATFORM_API int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
STVPLATFORM_API int WINAPI SelectClipRgn(HDC dc, HRGN region);
STVPLATFORM_API int WINAPI GetClipBox(HDC dc, LPRECT rect);

// ---- Block transfers ---------------------------------------------------
#define SRCCOPY 0x00CC0020u
#define NOTSRCCOPY 0x00330008u
#define SRCAND 0x008800C6u
#define SRCPAINT 0x00EE0086u
#define SRCINVERT 0x00660046u
#define PATCOPY 0x00F00021u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
// Destination OR pattern (greying an area out with a grey brush).
#define PATORDEST 0x00FA0089u
// The brush where the source is black, the destination where it is white
// (a monochrome picture drawn in the brush's colour).
#define PSDPXAX 0x00B8074Au
// The operations above; PATCOPY (with the selected solid brush), PATORDEST,
// DSTINVERT, BLACKNESS and WHITENESS need no source. Other operations fail.
// Only the part of the source that exists is copied.
STVPLATFORM_API BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source,
                                   int sourceX, int sourceY, DWORD rop);
STVPLATFORM_API BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// ---- Test and debugging helpers ----------------------------------------
// The pixels of the surface the device context draws into now: rows of
// native-endian 32-bit 0xAARRGGBB values, `stride` bytes apart. Valid until
// the next drawing call or until the surface goes; null for a bad handle.
STVPLATFORM_API const BYTE* StvGdiGetSurfacePixels(HDC dc, int* width, int* height, int* stride);
// The pixels of a window's own surface, as above; null before the window's
// first GetDC and after it is destroyed. For a screen backend showing windows.
STVPLATFORM_API const BYTE* StvGdiGetWindowPixels(HWND window, int* width, int* height, int* stride);
// A count that grows each time a window's device context is released: a
// screen backend shows its windows again when it changed.
STVPLATFORM_API unsigned StvGdiWindowPaintSerial();
// Whether the device context holds a surface now. A screen device context
// takes the screen's surface on its first drawing call, not before.
STVPLATFORM_API BOOL StvGdiHasSurface(HDC dc);
// Paints the window's face and its visible standard controls (edits, combo
// and list boxes, buttons, check boxes, labels, list views and tree views)
// as they look into the device context, at the window's client origin; a
// child that paints itself shows its own surface once it has one. FALSE for
// a bad handle.
STVPLATFORM_API BOOL StvPaintWindowPicture(HWND window, HDC dc);
// The standard controls alone, drawn over what the device context holds (a
// window's own painting, as a screen shows controls over their parent);
// children that paint themselves are left to their own surfaces.
STVPLATFORM_API BOOL StvPaintWindowControls(HWND window, HDC dc);
// Writes the device context's surface as a PNG file.
STVPLATFORM_API BOOL StvGdiWritePng(HDC dc, const char* path);
// Makes the next count bitmaps of CreateBitmap and CreateCompatibleBitmap
// fail (null) as if memory were exhausted; 0 ends it. For tests.
STVPLATFORM_API void StvGdiFailNextBitmaps(int count);

// ---- Geometric pens ----------------------------------------------------
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000
// A geometric pen draws `width` pixels wide with its caps and joins (a
// PS_INSIDEFRAME pen keeps the outlines of closed figures inside them); its
// dashes are multiples of the width (dash 3, dot 1, gap 1). A cosmetic pen is
// one pixel wide. Only solid brushes; PS_USERSTYLE and PS_ALTERNATE draw solid.
STVPLATFORM_API HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush,
                                         DWORD styleCount, const DWORD* styles);

// ---- Fill mode, mapping, viewport ------------------------------------------
#define ALTERNATE 1
#define WINDING 2
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
// Each answers the value before, 0 on error.
STVPLATFORM_API int WINAPI SetPolyFillMode(HDC dc, int mode);
STVPLATFORM_API int WINAPI GetPolyFillMode(HDC dc);
// Only MM_TEXT maps coordinates (one logical unit is one pixel); the other
// modes are kept and answered but map as MM_TEXT does, except for
// PlayMetaFile, which maps the anisotropic and isotropic modes.
STVPLATFORM_API int WINAPI SetMapMode(HDC dc, int mode);
STVPLATFORM_API int WINAPI GetMapMode(HDC dc);
// The device point of logical (0, 0); every drawing call and clip rectangle
// in logical coordinates moves by it, regions selected as clip do not.
STVPLATFORM_API BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
STVPLATFORM_API BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin);
// Window origin and extents and the viewport extent: kept and answered;
// drawing calls do not map through them, PlayMetaFile does (in the
// isotropic and anisotropic modes a metafile's logical point p lands on
// viewport origin + (p - window origin) * viewport extent / window extent).
STVPLATFORM_API BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
STVPLATFORM_API BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin);
STVPLATFORM_API BOOL WINAPI SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
STVPLATFORM_API BOOL WINAPI GetWindowExtEx(HDC dc, LPSIZE extent);
STVPLATFORM_API BOOL WINAPI SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
STVPLATFORM_API BOOL WINAPI GetViewportExtEx(HDC dc, LPSIZE extent);

// ---- Windows metafiles -----------------------------------------------------
// A metafile from its bytes (the 18-byte standard header first, no
// placeable header); null when the bytes are not a metafile.
STVPLATFORM_API HMETAFILE WINAPI SetMetaFileBitsEx(UINT size, const BYTE* data);
STVPLATFORM_API BOOL WINAPI DeleteMetaFile(HMETAFILE metafile);
// Plays the records into the device context through its mapping (see
// SetWindowExtEx): window origin and extent records, pens, brushes, object
// selection, rectangles, ellipses, polygons, polylines, moves and lines,
// background and fill modes, text colour, saving and restoring the state.
// Other records are passed over. The pen and brush selected before are
// selected again at the end and the objects the metafile made are deleted.
// FALSE for a record that runs past the end of the data.
STVPLATFORM_API BOOL WINAPI PlayMetaFile(HDC dc, HMETAFILE metafile);

// ---- Lines, curves and shapes ----------------------------------------------
// Outlines with the selected pen; Polygon and Ellipse fill with the brush
// (Polygon in the polygon fill mode). Ellipse stays inside its box, right
// and bottom excluded. Bezier points come in threes after the start point.
STVPLATFORM_API BOOL WINAPI Polyline(HDC dc, const POINT* points, int count);
STVPLATFORM_API BOOL WINAPI PolylineTo(HDC dc, const POINT* points, DWORD count);
STVPLATFORM_API BOOL WINAPI Polygon(HDC dc, const POINT* points, int count);
STVPLATFORM_API BOOL WINAPI PolyBezier(HDC dc, const POINT* points, DWORD count);
STVPLATFORM_API BOOL WINAPI PolyBezierTo(HDC dc, const POINT* points, DWORD count);
STVPLATFORM_API BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);

// ---- Paths -------------------------------------------------------------
// Between BeginPath and EndPath the drawing calls above (and MoveToEx,
// LineTo, Rectangle) add figures to the path instead of drawing. The path
// is used up by StrokePath, FillPath or StrokeAndFillPath.
STVPLATFORM_API BOOL WINAPI BeginPath(HDC dc);
STVPLATFORM_API BOOL WINAPI EndPath(HDC dc);
STVPLATFORM_API BOOL WINAPI AbortPath(HDC dc);
STVPLATFORM_API BOOL WINAPI CloseFigure(HDC dc);
STVPLATFORM_API BOOL WINAPI StrokePath(HDC dc);
STVPLATFORM_API BOOL WINAPI FillPath(HDC dc);
STVPLATFORM_API BOOL WINAPI StrokeAndFillPath(HDC dc);

// ---- Regions -----------------------------------------------------------
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
// Regions are sets of whole pixels in device coordinates (right and bottom
// excluded). CombineRgn writes into an existing destination region.
STVPLATFORM_API HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
STVPLATFORM_API HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
STVPLATFORM_API BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
STVPLATFORM_API int WINAPI CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
STVPLATFORM_API BOOL WINAPI EqualRgn(HRGN region1, HRGN region2);
STVPLATFORM_API int WINAPI GetRgnBox(HRGN region, LPRECT rect);
STVPLATFORM_API int WINAPI OffsetRgn(HRGN region, int x, int y);
STVPLATFORM_API BOOL WINAPI PtInRegion(HRGN region, int x, int y);
// Copies the clip region into `region`: 1 when there is one, 0 when the
// device context has none (the region is left as it was), -1 on error.
STVPLATFORM_API int WINAPI GetClipRgn(HDC dc, HRGN region);
// ExtSelectClipRgn combines the region with the clip (RGN_COPY replaces it;
// a null region with RGN_COPY removes it). SelectClipRgn is RGN_COPY.
STVPLATFORM_API int WINAPI ExtSelectClipRgn(HDC dc, HRGN region, int mode);
STVPLATFORM_API BOOL WINAPI FillRgn(HDC dc, HRGN region, HBRUSH brush);
STVPLATFORM_API BOOL WINAPI InvertRgn(HDC dc, HRGN region);

// ---- Icons -------------------------------------------------------------
// An icon is the PNG image stored as resource "icon/<id>" of the module (a
// null module is the running program); null when there is none or it does
// not decode. DrawIcon draws it at the system icon size with its transparency.
STVPLATFORM_API HICON WINAPI LoadIconA(HINSTANCE module, LPCSTR name);
STVPLATFORM_API BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);
// DrawIcon at a size: cx, cy 0 is the icon's own size (the system icon size
// with DI_DEFAULTSIZE). The animation step and the background brush are
// not used.
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_DEFAULTSIZE 0x0008
STVPLATFORM_API BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step,
                                       HBRUSH background, UINT flags);
// The size of an icon as drawn at its own size; false for no icon.
STVPLATFORM_API BOOL StvGetIconSize(HICON icon, SIZE* size);
STVPLATFORM_API BOOL WINAPI DestroyIcon(HICON icon);
// A bitmap resource is the PNG image stored as resource "bitmap/<id>" of the
// module, made opaque over white; null (ERROR_RESOURCE_NAME_NOT_FOUND) when
// there is none or it does not decode. DeleteObject frees it.
STVPLATFORM_API HBITMAP WINAPI LoadBitmapA(HINSTANCE module, LPCSTR name);

// ---- Printing ----------------------------------------------------------
// CreateDCA with the driver or device "DISPLAY" gives a screen device
// context. Any other device names a printer of 600 dots per inch and a US
// Letter page: a device name that contains "PostScript" (any case) prints
// PostScript, every other one PDF. `output`, when given, names the file the
// jobs of the device context write unless their DOCINFOA names one.
typedef struct _DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;  // the file written; null: the device context's, else "<document>.pdf|.ps" in $STV_PRINT_DIR (default: the current folder)
    LPCSTR lpszDatatype;
    DWORD fwType;
} DOCINFOA, *LPDOCINFOA;

#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

typedef BOOL(CALLBACK* ABORTPROC)(HDC dc, int error);

STVPLATFORM_API HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devmode);
// The file is written beside its target and replaces it at EndDoc; AbortDoc
// (or an abort procedure answering FALSE at EndPage) drops it. StartDocA
// answers a job number above 0; the page calls answer above 0 too; failures
// answer SP_ERROR or below.
STVPLATFORM_API int WINAPI StartDocA(HDC dc, const DOCINFOA* info);
STVPLATFORM_API int WINAPI StartPage(HDC dc);
STVPLATFORM_API int WINAPI EndPage(HDC dc);
STVPLATFORM_API int WINAPI EndDoc(HDC dc);
STVPLATFORM_API int WINAPI AbortDoc(HDC dc);
STVPLATFORM_API int WINAPI SetAbortProc(HDC dc, ABORTPROC proc);
// The full path of the file the last job that EndDoc completed wrote, cut to
// fit `size`; answers its length (0 before any job completed).
STVPLATFORM_API DWORD WINAPI StvGetLastPrintedFile(LPSTR buffer, DWORD size);

#define QUERYESCSUPPORT 8
#define PASSTHROUGH 19
#define POSTSCRIPT_DATA 37
// Asked for with QUERYESCSUPPORT only: whether whole PostScript documents
// may be sent through (yes on a PostScript printer).
#define POSTSCRIPT_PASSTHROUGH 4115
// POSTSCRIPT_DATA and PASSTHROUGH take a 16-bit byte count followed by the
// bytes; a PostScript printer appends the bytes to its output as they are
// and answers the count. QUERYESCSUPPORT answers whether the escape named by
// the int at `in` is supported. Other escapes, and every escape on a PDF or
// display device context, answer 0; errors SP_ERROR.
STVPLATFORM_API int WINAPI Escape(HDC dc, int escape, int count, LPCSTR in, LPVOID out);

}  // extern "C"
