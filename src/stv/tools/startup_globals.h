// The process-wide objects that stand in their start state before the
// application runs: the PostScript graphics context, the spacing option
// sets, the measure spacing distances, the play state's lists, the print
// job state and simple entry's state and caret.
// They are built by static initialisation; SetStartupGlobals puts each back
// in that state, so the application starts from it whatever ran before (a
// test, a second start in one process). UI thread only.
#pragma once

// The PostScript context's pen back to the default width with its file
// closed, the default spacing options to their values, the measure spacing
// distances to theirs, the play state's lists empty, the print job state
// zero, simple entry's state and caret to their first values.
void SetStartupGlobals();
