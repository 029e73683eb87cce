// Fixture for the settings file reader tests: a temporary program folder, a message
// list to read back, a recording prompt, and key tables with test handlers plugged in.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/texts/app_object.h"
#include "files/settings_file/default_settings.h"
#include "files/settings_file/machine_ini.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "data/settings/settings_program.h"
#include "platform/recording_services.h"
#include "platform/temp_folder.h"

// What a test handler saw of one line.
struct HandledLine {
    std::string key;
    std::string value;
    int intValue;
    float floatValue;
    int keyLineCount;
};

inline std::vector<HandledLine> g_HandledLines;

inline void RecordingHandler(MachineIniReader& reader) {
    g_HandledLines.push_back({reader.key->text, reader.value, reader.intValue,
                              reader.floatValue, reader.keyLineCount});
}

inline void RefusingHandler(MachineIniReader& reader) {
    RecordingHandler(reader);
    reader.Refuse();
}

using KeyTable = std::vector<MachineIniKey>;

// The real table with `handler` in the entries named.
inline KeyTable WithHandler(std::initializer_list<const char*> keys, MachineIniHandler handler) {
    const auto real = MachineIniKeys();
    KeyTable table(real.begin(), real.end());
    for (const char* name : keys) {
        for (MachineIniKey& key : table) {
            if (std::strcmp(key.text, name) == 0) {
                key.handler = handler;
            }
        }
    }
    return table;
}

class MachineIniTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetApp().ResetToStartState();
        LoadDefaultMessages(GetApp());
        g_MessageQueue.Clear();
        ResetProgramSettings();
        // The steps after the last line work on the defaults, as at start-up.
        SetDefaultSettings();
        g_HandledLines.clear();
    }

    void TearDown() override { g_MessageQueue.Clear(); }

    std::string WriteIni(std::string_view content) const {
        return folder_.Write(app::kMachineIniFile, content);
    }

    // Reads `content` as the settings file with `table`; returns the message list.
    std::vector<CCmdDisplayMsg> Load(std::string_view content, const KeyTable& table) {
        path_ = WriteIni(content);
        LoadMachineIni(path_.c_str(), table);
        return Drain();
    }
    std::vector<CCmdDisplayMsg> Load(std::string_view content) {
        const auto real = MachineIniKeys();
        return Load(content, KeyTable(real.begin(), real.end()));
    }

    static std::vector<CCmdDisplayMsg> Drain() {
        std::vector<CCmdDisplayMsg> lines;
        while (!g_MessageQueue.IsEmpty()) {
            lines.emplace_back();
            g_MessageQueue.Front(lines.back());
            g_MessageQueue.Pop();
        }
        return lines;
    }

    // The errors notice for the last file read.
    std::string Notice() const { return "Errors Reading " + path_; }

    testing_support::TempFolder folder_;
    std::string path_;
    platform::RecordingOperatorPrompt prompt_;
    platform::ScopedOperatorServices services_{&prompt_, nullptr, nullptr};
};
