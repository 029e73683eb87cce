// The position sheets: tabs of pages, an OK button and no Cancel; a page's Go To ends the
// sheet with its record, OK stores what the shown pages hold and saves SPOS.POS.
#include "ui/dialogs/position_sheets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/texts/texts.h"
#include "files/user_data/positions.h"
#include "ui/core/dialogs/position_sheet_rules.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/position_pages.h"
#include "ui/dialogs/tool_library_page.h"

using uicore::SheetPage;

namespace {

// The sheet's only button, on the right where Cancel would stand.
QPushButton* AddOkButton(QDialog* sheet, QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = ui::WithControlId(1, new QPushButton(TranslateText("OK"), sheet));
    // As the default button, OK is also pressed by Enter from a page's fields.
    ok->setDefault(true);
    row->addWidget(ok);
    layout->addLayout(row);
    return ok;
}

// Fills a page the first time it is shown and leaves it alone afterwards, so switching tabs does
// not reload fields over unsaved edits. Being a template, it serves both page classes, which share
// no base with these methods.
template <class Page>
void InitIfNeeded(Page* page) {
    if (page != nullptr && !page->Initialised()) page->OnInitDialog();
}

}  // namespace

CViewSposSheet::CViewSposSheet(const QString& caption, QWidget* parent, int startPage, int positionIndex, int homeIndex)
    : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_Tabs = new QTabWidget(this);
    m_Positions = new CSposPage(SheetPage::Positions, positionIndex, m_Tabs);
    m_Homes = new CSposPage(SheetPage::Homes, homeIndex, m_Tabs);
    m_Tabs->addTab(m_Positions, TranslateText("Positions"));
    m_Tabs->addTab(m_Homes, TranslateText("Home Positions"));
    layout->addWidget(m_Tabs);
    m_Ok = AddOkButton(this, layout);
    // The start tab is chosen before currentChanged is connected, and choosing tab 0 would emit
    // nothing anyway, so the first page is initialised by the direct call below. Any start page
    // other than 1 opens tab 0.
    m_Tabs->setCurrentIndex(startPage == 1 ? 1 : 0);
    InitShownPage();
    connect(m_Tabs, &QTabWidget::currentChanged, this, &CViewSposSheet::InitShownPage);
    connect(m_Ok, &QPushButton::clicked, this, &CViewSposSheet::OnOk);
    for (CSposPage* page : {m_Positions, m_Homes}) {
        // The page has stored its edits in memory by the time this runs, but the positions file is
        // not written on this path. The base keeps record results apart from OK and closed: record
        // 3 ends the sheet with 13.
        connect(page, &CSposPage::GoToRecord, this, [this](int record) { done(uicore::kGoToResultBase + record); });
    }
}

// QDialog's own reject would end with 0, which is not among the sheet's results.
void CViewSposSheet::reject() { done(uicore::kSheetCancelled); }
void CViewStoolSheet::reject() { done(uicore::kSheetCancelled); }

void CViewSposSheet::InitShownPage() {
    InitIfNeeded(m_Tabs->currentIndex() == 1 ? m_Homes : m_Positions);
}

void CViewSposSheet::OnOk() {
    // A page whose tab was never opened has no record in its fields and is skipped. Both stores
    // come before the save, so that one write covers the edits of both pages.
    for (CSposPage* page : {m_Positions, m_Homes}) {
        if (page->Initialised()) page->StoreShownRecord();
    }
    g_Positions.SavePositions();
    done(uicore::kSheetOk);
}

CViewStoolSheet::CViewStoolSheet(const QString& caption, QWidget* parent, int startPage, int toolIndex)
    : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_Tabs = new QTabWidget(this);
    m_Tools = new CSposPage(SheetPage::ToolPositions, toolIndex, m_Tabs);
    m_Library = new CSposPageToolLib(m_Tabs);
    m_Tabs->addTab(m_Tools, TranslateText("Tool Positions"));
    m_Tabs->addTab(m_Library, TranslateText("Tool Library"));
    layout->addWidget(m_Tabs);
    m_Ok = AddOkButton(this, layout);
    m_Tabs->setCurrentIndex(startPage == 1 ? 1 : 0);
    InitShownPage();
    connect(m_Tabs, &QTabWidget::currentChanged, this, &CViewStoolSheet::InitShownPage);
    connect(m_Ok, &QPushButton::clicked, this, &CViewStoolSheet::OnOk);
    // Only the tool positions page offers Go To; the library page has no such signal connected.
    connect(m_Tools, &CSposPage::GoToRecord, this, [this](int record) { done(uicore::kGoToResultBase + record); });
}

void CViewStoolSheet::InitShownPage() {
    // The two pages are of different classes, so each branch makes its own call where
    // CViewSposSheet can pick a pointer.
    if (m_Tabs->currentIndex() == 1) {
        InitIfNeeded(m_Library);
    } else {
        InitIfNeeded(m_Tools);
    }
}

void CViewStoolSheet::OnOk() {
    // As in the other sheet, only opened pages are stored, and both before the file is written.
    if (m_Tools->Initialised()) m_Tools->StoreShownRecord();
    if (m_Library->Initialised()) m_Library->StoreShownTool();
    g_Positions.SavePositions();
    done(uicore::kSheetOk);
}
