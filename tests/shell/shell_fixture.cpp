#include "shell_fixture.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTest>

std::vector<RecordedMessage> ShellTest::s_messages;

namespace {

int RecordMessage(const char* text, const char* caption, UINT type) {
    ShellTest::s_messages.push_back({text, caption, type});
    return IDOK;
}

}  // namespace

void ShellTest::SetUp() {
    ASSERT_TRUE(m_config.isValid());
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    s_messages.clear();
    m_app = std::make_unique<CQuillane32App>();
    SetMessageBoxHandler(RecordMessage);
}

void ShellTest::TearDown() {
    CSplitterWnd::FailCreateViewAfter(-1);
    if (m_app) m_app->ExitInstance();
    m_app.reset();
    m_frame = nullptr;
    if (m_oldConfigHome.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

QString ShellTest::SettingsPath() const { return m_config.path() + "/Quillane32/Quillane32.ini"; }

void ShellTest::WriteSettings(const std::map<std::string, std::string>& entries) {
    QDir().mkpath(m_config.path() + "/Quillane32");
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text = "[Quillane32]\n";
    for (const auto& [name, value] : entries) text += QByteArray::fromStdString(name + "=" + value + "\n");
    file.write(text);
}

std::map<std::string, std::string> ShellTest::ReadSettings() const {
    std::map<std::string, std::string> entries;
    if (!QFile::exists(SettingsPath())) return entries;
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    settings.beginGroup("Quillane32");
    for (const QString& key : settings.childKeys())
        entries[key.toStdString()] = settings.value(key).toString().toStdString();
    return entries;
}

CMainFrame* ShellTest::Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> storage = {"quillane32"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage) argv.push_back(argument.data());
    m_app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
    if (!m_app->InitInstance()) return nullptr;
    m_frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
    if (m_frame) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_frame));
        Settle();
    }
    return m_frame;
}

void ShellTest::Settle() {
    for (int round = 0; round < 3; ++round) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}
