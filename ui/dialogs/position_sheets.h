// The two position sheets: Positions and Home Positions; Tool Positions and Tool Library.
// They run modally and end with 1 (OK), 2 (closed) or 10 + the record a Go To chose.
#pragma once

#include <QDialog>

class QTabWidget;
class QPushButton;
class CSposPage;
class CSposPageToolLib;

// Page 0 Positions, 1 Home Positions; the start indices select their lists' entries.
class CViewSposSheet : public QDialog {
    Q_OBJECT
public:
    CViewSposSheet(const QString& caption, QWidget* parent, int startPage, int positionIndex = 0, int homeIndex = 0);

    CSposPage* PositionsPage() const { return m_Positions; }
    CSposPage* HomesPage() const { return m_Homes; }
    QTabWidget* Tabs() const { return m_Tabs; }
    QPushButton* OkButton() const { return m_Ok; }
    // The close box and Escape end the sheet with 2, changing nothing on disk.
    void reject() override;

private:
    void OnOk();
    void InitShownPage();

    QTabWidget* m_Tabs = nullptr;
    CSposPage* m_Positions = nullptr;
    CSposPage* m_Homes = nullptr;
    QPushButton* m_Ok = nullptr;
};

// Page 0 Tool Positions, 1 Tool Library.
class CViewStoolSheet : public QDialog {
    Q_OBJECT
public:
    CViewStoolSheet(const QString& caption, QWidget* parent, int startPage, int toolIndex = 0);

    CSposPage* ToolsPage() const { return m_Tools; }
    CSposPageToolLib* LibraryPage() const { return m_Library; }
    QTabWidget* Tabs() const { return m_Tabs; }
    QPushButton* OkButton() const { return m_Ok; }
    // The close box and Escape end the sheet with 2, changing nothing on disk.
    void reject() override;

private:
    void OnOk();
    void InitShownPage();

    QTabWidget* m_Tabs = nullptr;
    CSposPage* m_Tools = nullptr;
    CSposPageToolLib* m_Library = nullptr;
    QPushButton* m_Ok = nullptr;
};
