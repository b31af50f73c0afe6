// The application's services are installed in the engine before any test of
// the application runs, as the program installs them at start-up.
#include "stv/shell/app_services.h"

namespace {

const bool installed = (InstallApplicationServices(), true);

}  // namespace
