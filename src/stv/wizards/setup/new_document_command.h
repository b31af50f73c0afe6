// The new-document command of the set-up road: the user picks a template
// file and it opens as a new document.
#pragma once

// The command; the user-level template folder is made sure of on the first
// use in a program run. True when a file was chosen.
bool NewDocumentWithSetupWizard();
// True when the user chose a file, also when it then failed to open (the
// document template reports that itself); false when the Open dialog was
// cancelled.
bool OpenTemplateAsNewDocument();
