// The torch height configurations dialog's rules.
#include "ui/core/dialogs/thc_config_editor.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "data/texts/language_files.h"
#include "data/texts/texts.h"
#include "platform/files.h"
#include "platform/operator_services.h"

namespace uicore {

namespace {

// Carries out the dialog's actions on the saved list, with m_Selected naming the entry the shown
// fields belong to. ShowRecord supplies the fields, and the handlers pass them back to
// StoreRecord, which checks them, asks if told to and stores them. Entry 0 is the default: it can
// be shown and copied, but not stored over or deleted here. Open has to run first so that the
// selection and the active entry are known.
constexpr char kNewName[] = "New Config";

void ShowError(const char* text) {
    platform::GetOperatorPrompt().MessageBox(TranslateText(text), TranslateText("Error"),
                                             {platform::BoxButtons::Ok, platform::BoxIcon::Warning});
}

bool Ask(const char* text, const char* caption) {
    return platform::GetOperatorPrompt().AskYesNo(TranslateText(text), TranslateText(caption));
}

}  // namespace

void ThcConfigEditor::Open(int selected) {
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp is undefined when the
    // upper bound lies below the lower one.
    m_Selected = std::clamp(selected, 0, std::max(Count() - 1, 0));
    m_ActiveAtOpen = m_Selected;
}

std::vector<std::string> ThcConfigEditor::Names() const {
    std::vector<std::string> names;
    ThcMaterialRecord entry;
    for (int i = 0; m_List.Entry(i, entry); ++i) names.emplace_back(entry.Name);
    return names;
}

ThcEditFields ThcConfigEditor::ShowRecord(int index) {
    ThcMaterialRecord entry;
    if (!m_List.Entry(index, entry)) return {};
    ThcEditFields fields = FieldsOfEntry(entry);
    // FieldsOfEntry has zeroed the heights that are switched off. Storing them back makes the list
    // agree with the fields, so a leftover height does not later count as an operator's change.
    m_List.StoreEntry(index, entry);
    return fields;
}

ThcEditEnables ThcConfigEditor::Enables(int index) const {
    ThcMaterialRecord entry;
    if (!m_List.Entry(index, entry)) return {};
    return EditEnables(index, entry);
}

bool ThcConfigEditor::StoreRecord(int index, const ThcEditFields& fields, bool ask) {
    ThcMaterialRecord stored;
    // "Default" is looked at, never changed.
    if (index < 1 || !m_List.Entry(index, stored)) return false;
    const ReadResult read = ReadFields(stored, fields);
    ThcMaterialRecord other;
    for (int i = 0; m_List.Entry(i, other); ++i) {
        // The comparison is case-sensitive and skips the entry itself. When a field failed to
        // read, read.entry is the stored record, so its old name is compared and the field's
        // message follows below.
        if (i != index && std::strcmp(other.Name, read.entry.Name) == 0) {
            ShowError("Can't use duplicate names.");
            return false;
        }
    }
    if (read.error != nullptr) {
        ShowError(read.error);
        return false;
    }
    // An unchanged entry is stored without a question. Answering no returns before the list is
    // touched.
    if (ask && EntryChanged(stored, read.entry) && !Ask("Do you wish to save changes?", "Save Changes")) return false;
    return m_List.StoreEntry(index, read.entry);
}

bool ThcConfigEditor::AddRecord() {
    for (const std::string& name : Names()) {
        if (name == kNewName) {
            ShowError("Can't use duplicate names.");
            return false;
        }
    }
    return m_List.AppendDefaultCopy(kNewName);
}

void ThcConfigEditor::OnSelect(int index, const ThcEditFields& shown) {
    // The store must come before m_Selected moves, because the fields still belong to the entry
    // being left. The selection moves on whatever the store returned.
    StoreRecord(m_Selected, shown, true);
    if (index >= 0 && index < Count()) m_Selected = index;
}

void ThcConfigEditor::OnSave(const ThcEditFields& shown) {
    if (m_Selected > 0 && Count() > 0) StoreRecord(m_Selected, shown, false);
}

bool ThcConfigEditor::OnAdd() {
    if (!AddRecord()) {
        // When "New Config" already exists, AddRecord has shown its own message, so this box is
        // the second.
        ShowError("Can't add new record.");
        return false;
    }
    m_Selected = Count() - 1;
    return true;
}

bool ThcConfigEditor::OnDelete() {
    if (Count() <= 1 || m_Selected <= 0) return false;
    if (!Ask("Are you sure?", "Delete?")) return false;
    // Deleting the entry that was active when the dialog opened takes a second confirmation.
    if (m_Selected == m_ActiveAtOpen && !Ask("Delete the active configuration and reset to default?", "Delete?")) {
        return false;
    }
    m_List.RemoveEntry(m_Selected);
    // Both indexes return to 0, the one entry this method never removes.
    m_ActiveAtOpen = 0;
    m_Selected = 0;
    return true;
}

void ThcConfigEditor::OnDone(const ThcEditFields& shown) {
    if (ListShown()) StoreRecord(m_Selected, shown, true);
}

std::optional<std::string> ThcConfigEditor::TipBitmapName(const std::string& ampsText) const {
    ThcMaterialRecord entry;
    if (!ListShown() || !m_List.Entry(m_Selected, entry)) return std::nullopt;
    return entry.TipImage[0] != '\0' ? std::string(entry.TipImage) : ampsText;
}

void ThcConfigEditor::SetTipImage(const std::string& chosenPath) {
    ThcMaterialRecord entry;
    if (!ListShown() || !m_List.Entry(m_Selected, entry)) return;
    const size_t slash = chosenPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? chosenPath : chosenPath.substr(slash + 1);
    // Upper case comes first so that the suffix test matches any spelling: "Tips/Fine60.bmp"
    // becomes "FINE60.BMP", then "FINE60". The unsigned char parameter matters because toupper is
    // undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".BMP") == 0) name.resize(name.size() - 4);
    app::CopyText(name, entry.TipImage);
    m_List.StoreEntry(m_Selected, entry);
}

std::optional<std::string> TipBitmapPath(const std::string& folder, const std::string& name) {
    // The name may be the amps text as typed, so "40/60" is possible and gives no picture.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) {
        return std::nullopt;
    }
    const std::string path = platform::ResolvePath(folder + "/" + name + ".BMP");
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path;
}

}  // namespace uicore
