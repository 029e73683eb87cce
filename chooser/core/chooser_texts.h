// The chooser's texts: its dialog's own, and the reports it adds on this platform.
#pragma once

namespace rigsel {

constexpr char kDialogCaption[] = "Machine Configurations";
constexpr char kDialogPrompt[] =
    "Select a machine type and click OK.\nClick Cancel to use the default configuration.";
constexpr char kOkText[] = "OK";
constexpr char kCancelText[] = "Cancel";

// The configuration folder inside the program folder.
constexpr char kRigselFolder[] = "Rigsel";

constexpr char kCopyFailedIntro[] = "These parts of the configuration could not be copied:";
constexpr char kCopyFailedMoreBefore[] = "... and ";
constexpr char kCopyFailedMoreAfter[] = " more.";
constexpr char kCopyFailedOutro[] =
    "The program folder may now hold a mix of the old and the new settings.";
constexpr char kNoProgramFolder[] = "rigsel: there is no program folder ";
constexpr char kUnreadableRoot[] = "rigsel: the configuration folder cannot be read: ";

}  // namespace rigsel
