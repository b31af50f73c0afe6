#include "stv/tools/startup_globals.h"

#include "stv/entrytools/simple_entry_caret.h"
#include "stv/entrytools/simple_entry_state.h"
#include "stv/entrytools/special_tool_handles.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/print_job.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/options/music_spacing_options.h"
#include "velmar/playback/play_state.h"

void SetStartupGlobals()
{
    // A context whose file is still open belongs to an output job; only an
    // idle one is put back.
    if (PostScriptGraphicsContext.outputFile.handle == 0)
        PostScriptGraphicsContext.pen = EPEN{};
    GetMeasSpacingOpts() = MeasSpacingOpts{};
    DefaultMusicSpacingOptions = MakeDefaultMusicSpacingOptions();
    {
        PlayStateLock lock;
        GetPlayState().Clear();
    }
    // No job runs before the application does.
    if (!PrintJobStatus.abortDialog)
        PrintJobStatus = PRINTJOBSTATUS();
    ResetSimpleEntryState();
    ResetSimpleEntryCaret();
    // Drawing reports the special tools' handles from here on; the hooks
    // stay quiet until a special tool arms them.
    ResetSpecialTools();
    InstallSpecialToolHooks();
}
