// The settings store and the fifteen options: defaults on a first run, every option into its own
// field, entries that cannot be read, and writes that replace the file whole.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTest>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/resource.h"
#include "shell/settings.h"
#include "shell_fixture.h"
#include "support/replacement_counter.h"

namespace {

using SettingsTest = ShellTest;

TEST_F(SettingsTest, FirstRunUsesTheDefaultsAndWritesNothing) {
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->GetTypeBMP(), 0);
    EXPECT_EQ(m_frame->GetTypeGIF(), 0);
    EXPECT_EQ(m_frame->GetTypeJPG(), 0);
    EXPECT_EQ(m_frame->GetTypePNG(), 0);
    EXPECT_EQ(m_frame->GetTypeWEBP(), 0);
    EXPECT_EQ(m_frame->GetTypeTIFF(), 0);
    EXPECT_EQ(m_frame->GetTypeHEIC(), 0);
    EXPECT_EQ(m_frame->GetTypeAVIF(), 0);
    EXPECT_EQ(m_frame->GetUpright(), 1);  // photos are turned upright unless the user says not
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
                   {"FileView", "16"}, {"Floppy", "17"}, {"Local", "18"}, {"Network", "19"}, {"Removable", "20"},
                   {"TypeWEBP", "21"}, {"TypeTIFF", "22"}, {"TypeHEIC", "23"}, {"TypeAVIF", "24"}, {"Upright", "25"}});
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
    EXPECT_EQ(m_frame->GetTypeWEBP(), 21);
    EXPECT_EQ(m_frame->GetTypeTIFF(), 22);
    EXPECT_EQ(m_frame->GetTypeHEIC(), 23);
    EXPECT_EQ(m_frame->GetTypeAVIF(), 24);
    EXPECT_EQ(m_frame->GetUpright(), 25);
    // Slides has no accessor; the slide-show tests see it as the timer's period.
}

TEST_F(SettingsTest, EntriesThatCannotBeReadGiveTheirDefaults) {
    WriteSettings({{"TypeBMP", "yes"}, {"TypeGIF", "99999999999"}, {"FileView", ""}, {"Local", "1"}, {"Upright", "no"}});
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->GetUpright(), 1);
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

TEST_F(SettingsTest, ClosingWritesTheFileOnceAndABatchWritesItOnce) {
    WriteSettings({{"TypeBMP", "1"}});
    ASSERT_NE(Start(), nullptr);
    ReplacementCounter writes(SettingsPath());
    ASSERT_TRUE(writes.IsWatching());

    // One entry, one write: the counter sees each.
    EXPECT_TRUE(settings::Write(settings::kTypeGIF, 1));
    EXPECT_EQ(writes.Count(), 1);

    // Ten entries in a batch: still one write, at its end.
    {
        const settings::Batch batch;
        for (const SettingEntry& entry : {settings::kTypeBMP, settings::kTypeGIF, settings::kTypeJPG,
                                          settings::kTypePNG, settings::kSlides, settings::kFileView,
                                          settings::kFloppy, settings::kLocal, settings::kNetwork,
                                          settings::kRemovable})
            EXPECT_TRUE(settings::Write(entry, 7));
        EXPECT_EQ(settings::Read(settings::kSlides), 7);
        EXPECT_EQ(writes.Count(), 1);
    }
    EXPECT_EQ(writes.Count(), 2);
    EXPECT_EQ(ReadSettings()["Removable"], "7");

    // Closing stores the five placement entries with one write.
    m_frame->FindCommandAction(ID_APP_EXIT)->trigger();
    Settle();
    EXPECT_EQ(writes.Count(), 3);
    const std::map<std::string, std::string> stored = ReadSettings();
    for (const char* entry : {"Status", "Top", "Left", "Bottom", "Right"}) EXPECT_EQ(stored.count(entry), 1u) << entry;
    EXPECT_EQ(stored.at("TypeBMP"), "7");
}

// A file that is well-formed but for one line: every entry around that line is read as
// written, the placement as much as the options, and closing the window keeps the file's
// other lines, the malformed one included.
struct OneMalformedLine {
    const char* name;
    const char* before;  // lines before the entries
    const char* after;   // lines after them
};

const char* const kWellFormedEntries =
    "Status=1\nTop=30\nLeft=20\nBottom=330\nRight=420\nTypeBMP=1\nTypePNG=1\nSlides=4\nFileView=1\nLocal=1\n";

const OneMalformedLine kMalformedLines[] = {
    {"HeaderWithoutItsBracketAfter", "[Quillane32]\n", "[Recent Files\nFile1=/tmp/a.png\n"},
    {"HeaderWithoutItsBracketAmongThem", "[Quillane32]\nStatus=1\n[Other\nx=1\n[Quillane32]\n", ""},
    {"OwnHeaderWithoutItsBracket", "[Quillane32\n", ""},
    {"CutInsideAHeader", "[Quillane32]\n", "[Quill"},
    {"CutInsideTheFirstHeader", "[Quill\n[Quillane32]\n", ""},
    {"LineWithoutEquals", "[Quillane32]\nStatus=1\nthis line is no entry\n", ""},
};

class MalformedLineTest : public ShellTest, public ::testing::WithParamInterface<OneMalformedLine> {};

TEST_P(MalformedLineTest, EveryWellFormedEntryIsReadAsWritten) {
    const OneMalformedLine& file = GetParam();
    const QByteArray text = QByteArray(file.before) + kWellFormedEntries + file.after;
    QDir().mkpath(QFileInfo(SettingsPath()).absolutePath());
    {
        QFile settings(SettingsPath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(text);
    }
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->normalGeometry().size(), QSize(400, 300));
    EXPECT_EQ(m_frame->GetTypeBMP(), 1);
    EXPECT_EQ(m_frame->GetTypePNG(), 1);
    EXPECT_EQ(m_frame->GetTypeJPG(), 0);
    EXPECT_EQ(m_frame->GetFileView(), 1);
    EXPECT_EQ(m_frame->GetLocal(), 1);
    EXPECT_EQ(settings::Read(settings::kSlides), 4);
    EXPECT_EQ(settings::Read(settings::kLeft), 20);

    // Closing writes the placement the window came back with; nothing else changes.
    m_frame->FindCommandAction(ID_APP_EXIT)->trigger();
    Settle();
    EXPECT_FALSE(m_frame->isVisible());
    QFile settings(SettingsPath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    EXPECT_EQ(stored, text) << stored.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedLineTest, ::testing::ValuesIn(kMalformedLines),
                         [](const auto& info) { return std::string(info.param.name); });

// Something at the settings file's lock that no writer removes: a folder or a FIFO left by a
// crash, a sync tool or another user, or the lock of a writer that keeps it. A write gives up
// within a short time and leaves the file as it was; the program goes on, and Exit exits.
struct LockObstacle {
    const char* name;
    // Puts the obstacle there; what must live as long as it does.
    std::function<std::shared_ptr<QLockFile>(const QString& lockPath)> make;
};

const LockObstacle kLockObstacles[] = {
    {"Folder",
     [](const QString& lockPath) {
         EXPECT_TRUE(QDir().mkpath(lockPath));
         return std::shared_ptr<QLockFile>();
     }},
    {"Fifo",
     [](const QString& lockPath) {
         EXPECT_EQ(::mkfifo(QFile::encodeName(lockPath).constData(), 0644), 0);
         return std::shared_ptr<QLockFile>();
     }},
    {"LinkToAFifo",
     [](const QString& lockPath) {
         const QString fifo = lockPath + ".fifo";
         EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
         EXPECT_TRUE(QFile::link(fifo, lockPath));
         return std::shared_ptr<QLockFile>();
     }},
    {"HeldByALiveWriter",
     [](const QString& lockPath) {
         auto held = std::make_shared<QLockFile>(lockPath);
         EXPECT_TRUE(held->tryLock(0));
         return held;
     }},
};

class LockObstacleTest : public ShellTest, public ::testing::WithParamInterface<LockObstacle> {};

TEST_P(LockObstacleTest, AWriteGivesUpLeavesTheFileAndTheProgramGoesOn) {
    const QString lockPath = SettingsPath() + ".lock";
    WriteSettings({{"Status", "1"}, {"Top", "30"}, {"Left", "20"}, {"Bottom", "330"}, {"Right", "420"}, {"TypeBMP", "1"}});
    const QByteArray before = m_config.SettingsBytes();
    const std::shared_ptr<QLockFile> held = GetParam().make(lockPath);

    // Every step is bounded: one that waits for the lock for ever ends the test here.
    ::alarm(60);
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->normalGeometry().size(), QSize(400, 300));
    EXPECT_EQ(m_frame->GetTypeBMP(), 1);

    EXPECT_FALSE(settings::Write(settings::kTypeGIF, 1));
    {
        const settings::Batch batch;  // as the options sheet's OK writes
        settings::Write(settings::kTypeJPG, 1);
    }
    EXPECT_EQ(m_config.SettingsBytes(), before);

    m_frame->setGeometry(m_frame->geometry().adjusted(0, 0, 50, 50));
    m_frame->FindCommandAction(ID_APP_EXIT)->trigger();
    Settle();
    ::alarm(0);
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_EQ(m_config.SettingsBytes(), before);
    EXPECT_TRUE(s_messages.empty());
    // What was at the lock's path is still there, as it was.
    struct stat status;
    ASSERT_EQ(::lstat(QFile::encodeName(lockPath).constData(), &status), 0);
    const std::string name = GetParam().name;
    if (name == "Folder") {
        EXPECT_TRUE(S_ISDIR(status.st_mode));
    } else if (name == "Fifo") {
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
    } else if (name == "LinkToAFifo") {
        EXPECT_TRUE(S_ISLNK(status.st_mode));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LockObstacleTest, ::testing::ValuesIn(kLockObstacles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AStaleLockOfAWriterThatIsGoneIsTakenOver) {
    // A lock file left by a crashed writer names a process that no longer runs.
    WriteSettings({{"TypeBMP", "1"}});
    ASSERT_NE(Start(), nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        QLockFile lock(SettingsPath() + ".lock");
        lock.tryLock(0);
        ::_exit(0);  // gone without unlocking
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(QFileInfo::exists(SettingsPath() + ".lock"));
    ::alarm(60);
    EXPECT_TRUE(settings::Write(settings::kTypeGIF, 1));
    ::alarm(0);
    EXPECT_EQ(ReadSettings()["TypeGIF"], "1");
    EXPECT_EQ(ReadSettings()["TypeBMP"], "1");
    EXPECT_FALSE(QFileInfo::exists(SettingsPath() + ".lock"));
}

// Settings files no run of the program leaves behind. Each starts the program within a bounded
// time (opening a FIFO would wait for a writer for ever), with the defaults, and closes it
// normally; `after` checks what became of the path.
struct HostileStore {
    const char* name;
    std::function<void(const QString& path)> make;
    std::function<void(const QString& path, CMainFrame* frame)> after;
};

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

bool ReadOnlyFoldersHold() { return ::geteuid() != 0; }  // root writes anywhere

const HostileStore kHostileStores[] = {
    {"Fifo",
     [](const QString& path) {
         QDir().mkpath(QFileInfo(path).absolutePath());
         ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0644), 0);
     },
     [](const QString& path, CMainFrame*) {
         // Never written through nor replaced.
         struct stat status;
         ASSERT_EQ(::lstat(path.toLocal8Bit().constData(), &status), 0);
         EXPECT_TRUE(S_ISFIFO(status.st_mode));
     }},
    {"Folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
     [](const QString& path, CMainFrame*) { EXPECT_TRUE(QFileInfo(path).isDir()); }},
    {"LinkToADevice",
     [](const QString& path) {
         QDir().mkpath(QFileInfo(path).absolutePath());
         ASSERT_TRUE(QFile::link("/dev/null", path));
     },
     [](const QString& path, CMainFrame*) { EXPECT_EQ(QFileInfo(path).symLinkTarget(), "/dev/null"); }},
    {"DanglingLink",
     [](const QString& path) {
         QDir().mkpath(QFileInfo(path).absolutePath());
         ASSERT_TRUE(QFile::link(QFileInfo(path).absolutePath() + "/elsewhere.ini", path));
     },
     [](const QString& path, CMainFrame*) {
         // The link stays; the placement is written to the file it names.
         EXPECT_TRUE(QFileInfo(path).isSymLink());
         QFile target(QFileInfo(path).absolutePath() + "/elsewhere.ini");
         ASSERT_TRUE(target.open(QIODevice::ReadOnly));
         EXPECT_TRUE(target.readAll().contains("Status=1"));
     }},
    {"NotNumbers",
     [](const QString& path) {
         WriteBytes(path, "[Quillane32]\nStatus=one\nTop=0x10\nLeft=1e3\nBottom= \nRight=--5\nSlides=fast\n"
                          "FileView=1.5\nTypeBMP=true\n");
     },
     [](const QString& path, CMainFrame*) {
         QSettings stored(path, QSettings::IniFormat);
         EXPECT_EQ(stored.value("Quillane32/Status").toString(), "1");
     }},
    {"Utf16",
     [](const QString& path) {
         const QString text = "[Quillane32]\r\nStatus=1\r\nTop=5\r\nLeft=5\r\nBottom=300\r\nRight=400\r\n"
                              "TypeBMP=1\r\nFileView=1\r\n";
         QByteArray bytes("\xFF\xFE", 2);
         bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
         WriteBytes(path, bytes);
     },
     [](const QString& path, CMainFrame*) { EXPECT_TRUE(QFileInfo(path).isFile()); }},
    {"ReadOnlyFolder",
     [](const QString& path) {
         WriteBytes(path, "[Quillane32]\nStatus=1\nTop=5\nLeft=5\nBottom=305\nRight=405\n");
         ASSERT_TRUE(QFile::setPermissions(QFileInfo(path).absolutePath(),
                                           QFileDevice::ReadOwner | QFileDevice::ExeOwner));
     },
     [](const QString& path, CMainFrame* frame) {
         // What could be read was: the stored placement. Nothing could be written.
         EXPECT_EQ(frame->normalGeometry().size(), QSize(400, 300));
         QFile::setPermissions(QFileInfo(path).absolutePath(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
         if (ReadOnlyFoldersHold()) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             EXPECT_EQ(file.readAll(), "[Quillane32]\nStatus=1\nTop=5\nLeft=5\nBottom=305\nRight=405\n");
         }
     }},
};

class HostileStoreTest : public ShellTest, public ::testing::WithParamInterface<HostileStore> {};

TEST_P(HostileStoreTest, ProgramStartsWithTheDefaultsAndClosesNormally) {
    const HostileStore& store = GetParam();
    store.make(SettingsPath());
    ::alarm(60);  // a start that blocks ends the test here
    CMainFrame* frame = Start();
    ::alarm(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTypeBMP(), 0);
    EXPECT_EQ(frame->GetFileView(), -1);
    EXPECT_TRUE(s_messages.empty());

    ::alarm(60);
    frame->FindCommandAction(ID_APP_EXIT)->trigger();
    Settle();
    ::alarm(0);
    EXPECT_FALSE(frame->isVisible());
    store.after(SettingsPath(), frame);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileStoreTest, ::testing::ValuesIn(kHostileStores),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
