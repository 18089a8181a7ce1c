// A fresh settings folder, the program's application object started as main() starts it, and
// the message boxes it shows, recorded instead of shown.
#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/message_box.h"
#include "shell/app.h"
#include "shell/main_frame.h"
#include "support/config_home.h"

struct RecordedMessage {
    std::string text;
    std::string caption;
    UINT type;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes section [Quillane32] of the settings file with these entries.
    void WriteSettings(const SettingsEntries& entries) { ASSERT_TRUE(m_config.WriteSettings(entries)); }
    // The entries of section [Quillane32] as stored now (empty when there is no file).
    SettingsEntries ReadSettings() const { return m_config.ReadSettings(); }
    QString SettingsPath() const { return m_config.SettingsPath(); }

    // Starts the program with these arguments; the frame, or null when start-up failed.
    CMainFrame* Start(const std::vector<std::string>& arguments = {});
    // Lets pending events (layout, paints) run.
    static void Settle();

    ConfigHome m_config;
    std::unique_ptr<CQuillane32App> m_app;
    CMainFrame* m_frame = nullptr;

public:
    static std::vector<RecordedMessage> s_messages;
};
