// The button options dialog's list and override entries.
#include "ui/core/dialogs/button_options_rules.h"

#include <strings.h>

#include <algorithm>

#include "data/settings/button_overrides.h"

namespace uicore {
namespace {

// Lists the user buttons and keeps their edits in the override table. The stored count is clamped
// to the table's size here, and the loops and the append go by the clamped value, so a count out
// of range cannot lead past the array. The list takes the first entry of a number, while an edit
// or a restore changes every entry of it.
int EntriesInUse() { return std::clamp(g_ButtonOverrideCount, 0, app::kButtonOverrideCount); }

const ButtonOverride* FirstEntry(int number) {
    for (int i = 0; i < EntriesInUse(); ++i) {
        if (g_ButtonOverrides[i].number == number) return &g_ButtonOverrides[i];
    }
    return nullptr;
}

}  // namespace

bool IsUserButtonType(const std::string& type) {
    return strcasecmp(type.c_str(), "USERBTN") == 0 || strcasecmp(type.c_str(), "USERBTNEX") == 0;
}

std::vector<ButtonOptionLine> ButtonOptionLines(const std::vector<PanelButtonText>& buttons) {
    std::vector<ButtonOptionLine> lines;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const PanelButtonText& button = buttons[i];
        // Skipped buttons still count in i, so a line's index points into the panel's list and not
        // into the lines.
        if (!IsUserButtonType(button.type)) continue;
        std::string label = button.label;
        std::string command = button.command;
        if (const ButtonOverride* entry = FirstEntry(button.number)) {
            // The entry's texts replace the button's even when empty. An empty part is left out
            // with its dash, so button 5 with only the command M3 reads "5 - M3".
            label = entry->label;
            command = entry->command;
        }
        std::string text = std::to_string(button.number);
        if (!label.empty()) text += " - " + label;
        if (!command.empty()) text += " - " + command;
        lines.push_back({text, static_cast<int>(i)});
    }
    return lines;
}

bool ButtonDefaultsDiffer(int number) {
    for (int i = 0; i < EntriesInUse(); ++i) {
        const ButtonOverride& entry = g_ButtonOverrides[i];
        if (entry.number == number && (entry.label != entry.layoutLabel || entry.command != entry.layoutCommand)) {
            return true;
        }
    }
    return false;
}

void RecordButtonEdit(int number, const std::string& label, const std::string& command,
                      const std::string& oldLabel, const std::string& oldCommand) {
    bool found = false;
    for (int i = 0; i < EntriesInUse(); ++i) {
        ButtonOverride& entry = g_ButtonOverrides[i];
        if (entry.number != number) continue;
        entry.label = label;
        entry.command = command;
        found = true;
    }
    // With the table full, an edit of a number that has no entry is dropped without a report.
    if (found || EntriesInUse() >= app::kButtonOverrideCount) return;
    // The button's old texts become the layout texts, which RestoreButtonDefaults later puts back.
    // The slot is filled before the count takes it in.
    g_ButtonOverrides[EntriesInUse()] = {number, label, command, oldLabel, oldCommand};
    g_ButtonOverrideCount = EntriesInUse() + 1;
}

bool RestoreButtonDefaults(int number, std::string& label, std::string& command) {
    bool found = false;
    for (int i = 0; i < EntriesInUse(); ++i) {
        ButtonOverride& entry = g_ButtonOverrides[i];
        if (entry.number != number) continue;
        entry.label = entry.layoutLabel;
        entry.command = entry.layoutCommand;
        // With several entries of one number, the caller gets the layout texts of the last; with
        // none, both strings stay as they were.
        label = entry.label;
        command = entry.command;
        found = true;
    }
    return found;
}

}  // namespace uicore
