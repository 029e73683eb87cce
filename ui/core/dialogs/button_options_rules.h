// The button options dialog's rules without the toolkit: which panel buttons it lists and
// how, and the override table's entries its edits and Defaults keep. Screen thread.
#pragma once

#include <string>
#include <vector>

namespace uicore {

// A panel button as the dialog sees it: its element type, number, window text (the
// label) and command line.
struct PanelButtonText {
    std::string type;
    int number = 0;
    std::string label;
    std::string command;
};

// USERBTN and USERBTNEX, in any letter case.
bool IsUserButtonType(const std::string& type);

struct ButtonOptionLine {
    std::string text;  // "5 - Start - M3"
    int index = 0;     // the button's place in the panel's list
};
// One line per user button in panel order; an override entry's texts stand for the
// button's own.
std::vector<ButtonOptionLine> ButtonOptionLines(const std::vector<PanelButtonText>& buttons);

// Whether an override entry of `number` differs from its layout texts.
bool ButtonDefaultsDiffer(int number);

// An edit of button `number` applied: every entry of the number takes the new texts; a
// number without one gets an entry (while the table has room) whose layout texts are the
// button's old ones.
void RecordButtonEdit(int number, const std::string& label, const std::string& command,
                      const std::string& oldLabel, const std::string& oldCommand);

// Defaults: every entry of `number` takes back its layout texts, which come back in
// `label` and `command`; false, and nothing changed, without an entry.
bool RestoreButtonDefaults(int number, std::string& label, std::string& command);

}  // namespace uicore
