// The application object's one instance and its start state.
#include "data/texts/app_object.h"

#include <cstring>

#include "data/state/machine_busy.h"

// Builds the one application object, whose constructor runs the same ResetToStartState that later
// callers use, so both give one state.
CMorvexApp g_App;

CMorvexApp& GetApp() { return g_App; }

CMorvexApp::CMorvexApp() { ResetToStartState(); }

CMorvexApp::~CMorvexApp() = default;

void CMorvexApp::ClearHistory() {
    m_History.newest = -1;
    m_History.lastFile = -1;
    // Strings own memory and must be cleared one by one; memset suits only the plain integers
    // below.
    for (std::string& text : m_History.text) {
        text.clear();
    }
    std::memset(m_History.isFile, 0, sizeof m_History.isFile);
}

// The leading :: selects the free function; without it the method would call itself endlessly.
int CMorvexApp::GetAxisCount() { return ::GetAxisCount(); }

void CMorvexApp::ResetToStartState() {
    ClearHistory();
    std::memset(m_MessageTable, 0, sizeof m_MessageTable);
    std::memset(m_MenuTexts, 0, sizeof m_MenuTexts);
    std::memset(m_TooltipTexts, 0, sizeof m_TooltipTexts);
    std::memset(m_MiscTexts, 0, sizeof m_MiscTexts);
    std::memset(m_DialogTexts, 0, sizeof m_DialogTexts);
    std::memset(&m_Excluded, 0, sizeof m_Excluded);
}
