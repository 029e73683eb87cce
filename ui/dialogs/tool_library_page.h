// The Tool Library page: each tool's description, diameters, height offset, tool height,
// maximum current and speed, and the library files it loads and saves.
#pragma once

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;

namespace ui {
inline constexpr int kToolNominal = 1231;
inline constexpr int kToolActual = 1232;
inline constexpr int kToolCompensation = 1233;
inline constexpr int kToolHeightOffset = 1234;
inline constexpr int kToolLoad = 1235;
inline constexpr int kToolSave = 1236;
inline constexpr int kToolDescription = 1237;
inline constexpr int kToolList = 1238;
inline constexpr int kToolHeight = 1239;
inline constexpr int kToolMaxCurrent = 1240;
inline constexpr int kToolLibraryName = 1241;
inline constexpr int kToolMaxRpm = 1243;
}  // namespace ui

class CSposPageToolLib : public QWidget {
    Q_OBJECT
public:
    explicit CSposPageToolLib(QWidget* parent = nullptr);

    void OnInitDialog();
    bool Initialised() const { return m_Initialised; }
    // The diameter rule over the edits, then the shown tool into its record (and into the
    // machine when it is the loaded tool); the list is filled again.
    void StoreShownTool();

    QListWidget* List() const { return m_List; }
    QLineEdit* Field(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int RecordOf(int listIndex) const;
    void FillList(int select);
    void ShowSelected();
    void OnSelectionChanged(int row);
    void OnSave();
    void OnLoad();
    // Writes the library to `path`; the failure box when it cannot be created.
    void WriteLibrary(const std::string& path);
    void ShowStoreAndSave();

    bool m_Initialised = false;
    bool m_Filling = false;
    int m_Shown = -1;
    QListWidget* m_List = nullptr;
    QLineEdit* m_Description = nullptr;
    QLabel* m_LibraryName = nullptr;
};

namespace ui {
// The tool library file dialogs, starting at the current library or in the program
// folder. Save may name a new file.
std::optional<std::string> AskToolLibraryFile(QWidget* parent, bool save);
}  // namespace ui
