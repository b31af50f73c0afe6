#include "velmar/util/main_window.h"

#include "mfc/afxwin.h"

CWnd* GetMainWindow()
{
    return AfxGetMainWnd();
}
