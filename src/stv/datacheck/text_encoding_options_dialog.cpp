/*
 * Builds a table with one row for each font number of the document, followed by one row for each
 * installed code page. The dialog attaches the table to its control, and the table then supplies
 * its columns and rows through its overrides. Code page texts come from a system enumeration that
 * reports to a callback, which collects them through a file-level pointer. They are gathered once
 * for each table object and reused on later fills.
 */
#include "stv/datacheck/text_encoding_options_dialog.h"

#include <cstdio>
#include <cstdlib>

#include "stv/dialogs/text_encoding_results_dialog.h"
#include "velmar/records/font_table.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"

namespace {

constexpr int kLeft = 0;
constexpr int kFontNameLimit = 255;

struct OptionsColumn {
    const char* title;
    int width;
};
constexpr OptionsColumn kOptionsColumns[kTextEncodingOptionsColumns] = {
    {"Font", 150},         {"Src Platform", 30},  {"Src Charset", 60},  {"Src Encoding", 100},
    {"Dest Encoding", 100}, {"Dest Platform", 30}, {"Dest Charset", 60}, {"NeedsMacEncoding", 30},
};

// The number follows the question mark directly, so 128 gives "?128".
std::string Unknown(unsigned value)
{
    std::string text(1, '?');
    text.append(std::to_string(value));
    return text;
}

// The texts gathered while the system lists its code pages.
std::vector<std::string>* g_listing = nullptr;

std::string BytesText(const BYTE* bytes, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += std::to_string(unsigned(bytes[i]));
    }
    return text;
}

BOOL CALLBACK AddCodePageItem(LPSTR codePageText)
{
    // The enumeration passes no user data to its callback, so g_listing carries the target list.
    // TRUE is returned even for an item that is skipped, because FALSE would end the enumeration.
    if (!g_listing || !codePageText)
        return TRUE;
    char* end = nullptr;
    const unsigned long number = std::strtoul(codePageText, &end, 10);
    CPINFO info{};
    // An unchanged `end` means that the text held no digits. The code page must also be valid and
    // describable, or it gets no row.
    if (end == codePageText || !IsValidCodePage(UINT(number)) || !GetCPInfo(UINT(number), &info))
        return TRUE;
    // Code page 1252 gives "Code Page = 1252, (1,63 0," and then twelve zeros and ")", as it has
    // one byte per character, '?' as default and no lead bytes.
    std::string text = "Code Page = ";
    text.append(std::to_string(number)).append(", (").append(std::to_string(info.MaxCharSize)).append(",");
    text.append(BytesText(info.DefaultChar, MAX_DEFAULTCHAR)).append(",");
    text.append(BytesText(info.LeadByte, MAX_LEADBYTES)).append(")");
    g_listing->push_back(text);
    return TRUE;
}

}  // namespace

std::string FormatFontPlatform(const FONTINFO& definition)
{
    switch (definition.GetEncodingKind()) {
    case kEncodingKindScript: return "Mac";
    case kEncodingKindCharSet: return "Win";
    // The kind sits in the top four bits of its word, so 0x3000 becomes "?3".
    default: return Unknown(definition.GetEncodingKind() >> 12);
    }
}

std::string FormatFontCharset(const FONTINFO& definition)
{
    const unsigned code = definition.GetEncodingCode();
    // The same code means different things under the two kinds: 0 is smRoman for a script but
    // ANSI_CHARSET for a character set. The kind must therefore be tested first.
    if (definition.GetEncodingKind() == kEncodingKindScript) {
        switch (code) {
        case 0: return "smRoman";
        case 32: return "smUninterp";
        case 0xFFF: return "smUninterpVelmar";
        default: return Unknown(code);
        }
    }
    if (definition.GetEncodingKind() == kEncodingKindCharSet) {
        switch (code) {
        case ANSI_CHARSET: return "ANSI_CHARSET";
        case DEFAULT_CHARSET: return "DEFAULT_CHARSET";
        case SYMBOL_CHARSET: return "SYMBOL_CHARSET";
        default: return Unknown(code);
        }
    }
    return Unknown(code);
}

std::vector<std::string> InstalledCodePageTexts()
{
    std::vector<std::string> texts;
    // The pointer is set only around the call, which runs the callback before it returns, so it
    // never outlives the local list.
    g_listing = &texts;
    EnumSystemCodePagesA(AddCodePageItem, CP_INSTALLED);
    g_listing = nullptr;
    return texts;
}

void FontEncodingDlgTable::GetInitialSize(int& rows, int& columns)
{
    rows = 0;
    columns = kTextEncodingOptionsColumns;
}

void FontEncodingDlgTable::SetupColumns()
{
    for (int column = 0; column < kTextEncodingOptionsColumns; ++column)
        SetColumn(column, Tutorix::CharString(kOptionsColumns[column].title), kLeft, kOptionsColumns[column].width);
    SetFullRowSelect();
}

void FontEncodingDlgTable::FillFontRow(int row, int16_t font, const char* name)
{
    const auto at = int16_t(row);
    SetCellText({at, 0}, name, false, false, 0);
    FONTINFO definition;
    if (LoadFontInfoAndName(&definition, font, nullptr, 0)) {
        SetCellText({at, 1}, FormatFontPlatform(definition).c_str(), false, false, 0);
        SetCellText({at, 2}, FormatFontCharset(definition).c_str(), false, false, 0);
    } else {
        SetCellText({at, 1}, "Error", false, false, 0);
        SetCellText({at, 2}, "Error", false, false, 0);
    }
    SetCellText({at, 5}, "Mac", false, false, 0);
    SetCellText({at, 6}, "smRoman", false, false, 0);
}

void FontEncodingDlgTable::FillTable()
{
    if (!codePagesListed) {
        codePages = InstalledCodePageTexts();
        codePagesListed = true;
    }
    char name[kFontNameLimit + 1] = {};
    // Font numbers are taken as running without gaps from 0; the first one without a name ends the
    // loop. AppendRows gives the index of the row to fill.
    for (int16_t font = 0; FontNumToName(font, name, int32_t(sizeof name), nullptr); ++font)
        FillFontRow(AppendRows(1), font, name);
    for (const std::string& text : codePages)
        SetCellText({int16_t(AppendRows(1)), 0}, text.c_str(), false, false, 0);
}

SCCharEncodeOptionsDialog::SCCharEncodeOptionsDialog(CWnd* parent)
    : SCStavioDialog(kTextEncodingResultsTemplate, parent)
{
}

BOOL SCCharEncodeOptionsDialog::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    table.Attach(this, GetSafeHwnd(), kTextEncodingResultsTable, 0);
    return TRUE;
}

bool ShowTextEncodingOptions()
{
    SCCharEncodeOptionsDialog dialog(AfxGetMainWnd());
    // DoModal answers -1 when the dialog could not be created; closing it either way counts as
    // shown.
    return dialog.DoModal() != -1;
}
