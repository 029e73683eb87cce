// The job-file filter of the file dialogs, built from the job file type list.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "data/texts/app_object.h"
#include "data/settings/settings.h"

// Turns the configured job file types into the "label|pattern" pairs of a dialog filter, closed by
// "||". The types are lower-cased first, and that same text serves the filter, `types` and
// `defaultExtension`. Either pointer may be null when the caller does not want that result.
void CMorvexApp::BuildJobFileFilter(std::string& filter, std::string* types,
                                    std::string* defaultExtension, int mode) {
    std::string typeList(g_JobFileTypes, strnlen(g_JobFileTypes, sizeof g_JobFileTypes));
    std::transform(typeList.begin(), typeList.end(), typeList.begin(), [](unsigned char c) {
        return static_cast<char>(std::tolower(c));
    });

    filter = "Cnc Files (" + typeList + ")|" + typeList;
    if (mode == 0) {
        filter += "|All Files (*.*)|*.*";
    } else if (mode == 1) {
        filter += "|DXF Files (*.dxf)|*.dxf";
    }
    filter += "||";

    if (types != nullptr) {
        *types = typeList;
    }
    if (defaultExtension != nullptr) {
        // Takes the text between the first dot and the next ';': "*.nc;*.tap" gives "nc".
        const size_t dot = typeList.find('.');
        if (dot == std::string::npos) {
            defaultExtension->clear();
        } else {
            const size_t end = typeList.find(';', dot + 1);
            *defaultExtension = typeList.substr(
                dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
        }
    }
}
