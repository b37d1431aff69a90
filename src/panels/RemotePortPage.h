#pragma once

class Options;
class QBoxLayout;

// The Options page "RS-232 Remote" (frmOptionsRS232Remote): the remote port's share of it,
// the port (cmbComPort), switching it on (chkEnableCom), the remote (cmbComMode) and the
// user-mode group frmUserMode (chkSendACK, chkEchoCMD, cmbBaudRate). Every control is bound
// to its key in the settings store; what a key does (opening the port, its settings, the
// ready and closed lines) is the main window's store action, so the settings load at start
// does the same as the operator's click. The user-mode group is enabled only for the remote
// "User".

// Registers the page's builder with the Options dialog (before the dialog is built).
void addRemotePortPage();

// The column of the page that its groups stack in, top to bottom, above a closing stretch: the
// panels' own groups (LR-1, LR-2) add themselves with addWidget-like inserts before the
// stretch, at index count() - 1. Made on first use, so any builder may ask first.
QBoxLayout *remotePortPageColumn(Options &dialog);
