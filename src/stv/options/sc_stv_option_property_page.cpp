#include "stv/options/sc_stv_option_property_page.h"

IMPLEMENT_DYNCREATE(SCStvOptionPropertyPage, SCStvPropertyPage)
