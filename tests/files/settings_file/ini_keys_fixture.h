// Fixture for the settings key tests: a clean controller with a shared block and the
// default axis letters, and a way to run one settings line through its key table entry.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "files/settings_file/machine_ini.h"
#include "files/settings_file/machine_ini_line.h"
#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_laser.h"
#include "import/bitmap_engrave.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_startup.h"
#include "data/settings/settings_workmodes.h"
#include "files/user_data/state.h"
#include "interp/state.h"
#include "data/shared/block_buffer.h"
#include "motion/compensation_maps.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

class IniKeysTest : public ::testing::Test {
protected:
    void SetUp() override { StartClean(); }
    void TearDown() override {
        g_SharedMemory = nullptr;
        ResetAppState();
    }

    // Also for a table's rows, so each starts from the same state.
    void StartClean() {
        ResetAppState();
        ResetInterpState();
        buffer_ = MakeBlockBuffer();
        g_SharedMemory = buffer_->Block();
        std::strcpy(g_AxisLetters, app::kDefaultAxisLetters);
        reader_ = std::make_unique<MachineIniReader>();
    }

    // Reads `line` ("KEY=value") as the settings reader does: upper-cased and cleaned, the
    // value and its two number readings, the handler of the key's table entry. True when
    // the line was accepted. The reader state carries over to the next line.
    bool Run(const std::string& line) {
        MachineIniReader& reader = *reader_;
        std::snprintf(reader.line, sizeof reader.line, "%s", line.c_str());
        UpperCaseAscii(reader.line);
        CleanIniLine(reader.line);
        const char* equals = std::strchr(reader.line, '=');
        EXPECT_NE(equals, nullptr) << line;
        if (equals == nullptr) return false;
        std::strcpy(reader.value, equals + 1);
        reader.floatValue = ReadIniFloat(reader.value);
        reader.intValue = ReadIniInteger(reader.value);
        reader.key = FindMachineIniKey(reader.line, MachineIniKeys());
        EXPECT_TRUE(reader.key != nullptr && reader.key->handler != nullptr) << line;
        if (reader.key == nullptr || reader.key->handler == nullptr) return false;
        reader.recognised = true;
        reader.key->handler(reader);
        return reader.recognised;
    }

    AppDriverSharedMemory* Block() { return buffer_->Block(); }
    MachineIniReader& Reader() { return *reader_; }

private:
    std::unique_ptr<BlockBuffer> buffer_;
    std::unique_ptr<MachineIniReader> reader_;
};
