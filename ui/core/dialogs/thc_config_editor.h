// The torch height configurations dialog's rules: which entry is shown, storing the
// operator's fields into the saved list with its checks and its question, adding and
// deleting entries, and the torch tip picture's name. Works on the saved list itself, so
// every change reaches THC.POS at exit. Screen thread only; boxes through OperatorPrompt.
#pragma once

#include <optional>
#include <string>

#include "devices/thc_configurations.h"
#include "ui/core/dialogs/thc_config_fields.h"

namespace uicore {

class ThcConfigEditor {
public:
    explicit ThcConfigEditor(ThcConfigurationList& list) : m_List(list) {}

    // The panel hands in the entry in force before the dialog runs.
    void Open(int selected);
    int Selected() const { return m_Selected; }
    int ActiveAtOpen() const { return m_ActiveAtOpen; }
    int Count() const { return m_List.Count(); }
    // The names of the entries in order.
    std::vector<std::string> Names() const;
    // The fields of entry `index` to show; a height switched off is stored as 0.
    ThcEditFields ShowRecord(int index);
    ThcEditEnables Enables(int index) const;

    // Checks `fields` and stores them into entry `index`; with `ask`, a change is
    // confirmed first. True when stored.
    bool StoreRecord(int index, const ThcEditFields& fields, bool ask);
    // Appends "New Config", a copy of "Default"; false, with the duplicate message when
    // one is there already.
    bool AddRecord();

    // The dialog's handlers; `shown` holds the fields as the operator left them.
    void OnSelect(int index, const ThcEditFields& shown);
    void OnSave(const ThcEditFields& shown);
    // True when an entry was added (it is then the one selected).
    bool OnAdd();
    // True when an entry was deleted.
    bool OnDelete();
    void OnDone(const ThcEditFields& shown);

    // The tip picture's name: the entry's image, else the amps text as typed.
    std::optional<std::string> TipBitmapName(const std::string& ampsText) const;
    // The image chosen in the file dialog becomes the selected entry's tip image: the
    // name without folder, upper case, ".BMP" dropped.
    void SetTipImage(const std::string& chosenPath);

private:
    bool ListShown() const { return m_Selected >= 0 && Count() > 0; }

    ThcConfigurationList& m_List;
    int m_Selected = 0;
    int m_ActiveAtOpen = 0;
};

// The tip picture "<folder>/<name>.BMP", found in any case; nothing for a name that
// would leave the folder (a separator or "..") or a file that is not there.
std::optional<std::string> TipBitmapPath(const std::string& folder, const std::string& name);

}  // namespace uicore
