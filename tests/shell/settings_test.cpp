// The settings store and the ten options: defaults on a first run, every option into its own
// field, entries that cannot be read, and writes that replace the file whole.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <unistd.h>

#include "shell/resource.h"
#include "shell/settings.h"
#include "shell_fixture.h"

namespace {

using SettingsTest = ShellTest;

TEST_F(SettingsTest, FirstRunUsesTheDefaultsAndWritesNothing) {
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->GetTypeBMP(), 0);
    EXPECT_EQ(m_frame->GetTypeGIF(), 0);
    EXPECT_EQ(m_frame->GetTypeJPG(), 0);
    EXPECT_EQ(m_frame->GetTypePNG(), 0);
    EXPECT_EQ(m_frame->GetFloppy(), 0);
    EXPECT_EQ(m_frame->GetLocal(), 0);
    EXPECT_EQ(m_frame->GetNetwork(), 0);
    EXPECT_EQ(m_frame->GetRemovable(), 0);
    EXPECT_EQ(m_frame->GetFileView(), -1);
    EXPECT_EQ(m_frame->GetStretch(), 0);
    EXPECT_FALSE(QFile::exists(SettingsPath()));
    // The settings live in the XDG configuration folder.
    EXPECT_EQ(m_app->GetProfileStore().GetPath(), SettingsPath());
}

TEST_F(SettingsTest, EveryOptionReachesItsOwnField) {
    // Distinct values, so that two options read into each other's fields would show.
    WriteSettings({{"TypeBMP", "11"}, {"TypeGIF", "12"}, {"TypeJPG", "13"}, {"TypePNG", "14"}, {"Slides", "6"},
                   {"FileView", "16"}, {"Floppy", "17"}, {"Local", "18"}, {"Network", "19"}, {"Removable", "20"}});
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->GetTypeBMP(), 11);
    EXPECT_EQ(m_frame->GetTypeGIF(), 12);
    EXPECT_EQ(m_frame->GetTypeJPG(), 13);
    EXPECT_EQ(m_frame->GetTypePNG(), 14);
    EXPECT_EQ(m_frame->GetFileView(), 16);
    EXPECT_EQ(m_frame->GetFloppy(), 17);
    EXPECT_EQ(m_frame->GetLocal(), 18);
    EXPECT_EQ(m_frame->GetNetwork(), 19);
    EXPECT_EQ(m_frame->GetRemovable(), 20);
    // Slides has no accessor; the slide-show tests see it as the timer's period.
}

TEST_F(SettingsTest, EntriesThatCannotBeReadGiveTheirDefaults) {
    WriteSettings({{"TypeBMP", "yes"}, {"TypeGIF", "99999999999"}, {"FileView", ""}, {"Local", "1"}});
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->GetTypeBMP(), 0);
    EXPECT_EQ(m_frame->GetTypeGIF(), 0);
    EXPECT_EQ(m_frame->GetFileView(), -1);
    EXPECT_EQ(m_frame->GetLocal(), 1);
}

TEST_F(SettingsTest, StoreThatCannotBeReadGivesDefaultsAndIsNotReplaced) {
    // A folder where the file should be: nothing can be read from it or written over it.
    ASSERT_TRUE(QDir().mkpath(SettingsPath()));
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->GetFileView(), -1);
    EXPECT_FALSE(settings::Write(settings::kTypeBMP, 1));
    EXPECT_TRUE(QFileInfo(SettingsPath()).isDir());
}

TEST_F(SettingsTest, WritesReplaceTheFileWhole) {
    WriteSettings({{"TypeBMP", "1"}, {"Local", "1"}});
    // A second name for the file as it is now: a write in place would change it too.
    const QString before = m_config.path() + "/before.ini";
    ASSERT_EQ(::link(SettingsPath().toLocal8Bit().constData(), before.toLocal8Bit().constData()), 0);
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(settings::Write(settings::kTypeGIF, 1));

    std::map<std::string, std::string> now = ReadSettings();
    EXPECT_EQ(now["TypeBMP"], "1");
    EXPECT_EQ(now["Local"], "1");
    EXPECT_EQ(now["TypeGIF"], "1");
    QFile old(before);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_FALSE(old.readAll().contains("TypeGIF"));
}

TEST_F(SettingsTest, FacadeReadsWhatItWrites) {
    ASSERT_NE(Start(), nullptr);
    const SettingEntry entries[] = {settings::kStatus, settings::kTop, settings::kTypePNG, settings::kSlides,
                                    settings::kRemovable};
    int value = -5;
    for (const SettingEntry& entry : entries) {
        EXPECT_EQ(settings::Read(entry), entry.defaultValue) << entry.name;
        EXPECT_TRUE(settings::Write(entry, value)) << entry.name;
        EXPECT_EQ(settings::Read(entry), value) << entry.name;
        value += 7;
    }
    EXPECT_EQ(ReadSettings()["Slides"], "16");
}

}  // namespace
