// A diagnostic table of the current document's fonts with the platform and
// character set of their definitions, followed by the code pages installed
// on the machine. Read-only; the developer menu opens it. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "stv/ui/sc_stavio_dialog.h"
#include "stv/ui/udlg_table.h"

struct FONTINFO;

constexpr int kTextEncodingOptionsColumns = 8;

// "Mac", "Win", or "?" and the platform number (the top four bits).
std::string FormatFontPlatform(const FONTINFO& definition);
// The script or character set by name, or "?" and its number.
std::string FormatFontCharset(const FONTINFO& definition);
// "Code Page = n, (max,default bytes,lead bytes)" of each installed code
// page, in the order the system lists them.
std::vector<std::string> InstalledCodePageTexts();

class FontEncodingDlgTable : public UDlgTable {
public:
    void GetInitialSize(int& rows, int& columns) override;
    void SetupColumns() override;
    void FillTable() override;
    // The font's row: its name, then its definition's platform and
    // character set ("Error" in both when it does not load).
    void FillFontRow(int row, int16_t font, const char* name);

private:
    std::vector<std::string> codePages;
    bool codePagesListed = false;
};

class SCCharEncodeOptionsDialog : public SCStavioDialog {
public:
    explicit SCCharEncodeOptionsDialog(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    FontEncodingDlgTable& GetTable() { return table; }

private:
    FontEncodingDlgTable table;
};

// Runs the table modally over the main window; true when it was shown.
bool ShowTextEncodingOptions();
