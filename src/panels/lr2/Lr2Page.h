#pragma once

// The LR-2 frame frmLR2 on the "RS-232 Remote" page of the Options dialog (quick select), and
// the store action that takes the mark off the panel when quick select is switched off.
// Before the dialog is built; UI thread only.
void addLr2Page();
