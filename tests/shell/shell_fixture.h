// A fresh settings folder, the program's application object started as main() starts it, and
// the message boxes it shows, recorded instead of shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/message_box.h"
#include "shell/app.h"
#include "shell/main_frame.h"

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
    void WriteSettings(const std::map<std::string, std::string>& entries);
    // The entries of section [Quillane32] as stored now (empty when there is no file).
    std::map<std::string, std::string> ReadSettings() const;
    QString SettingsPath() const;

    // Starts the program with these arguments; the frame, or null when start-up failed.
    CMainFrame* Start(const std::vector<std::string>& arguments = {});
    // Lets pending events (layout, paints) run.
    static void Settle();

    QTemporaryDir m_config;
    QByteArray m_oldConfigHome;
    std::unique_ptr<CQuillane32App> m_app;
    CMainFrame* m_frame = nullptr;

public:
    static std::vector<RecordedMessage> s_messages;
};
