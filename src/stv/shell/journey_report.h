// What the program adds to the screen's position report while one is asked
// for ($STV_JOURNEY_REPORT): the current tool, the main frame's menu bar
// titles, the current view and where each staff measure it drew lies, and
// the undo and redo texts. Journeys click on these places.
#pragma once

// Installs the additions when the report is asked for; nothing otherwise.
void InstallJourneyReport();
