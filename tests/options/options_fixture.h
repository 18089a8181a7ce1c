// The program started on the offscreen platform with a settings file and a mount table of our
// own, and the options sheet opened through the frame's command and driven like a user does.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/app.h"
#include "support/browser.h"
#include "support/temp_folder.h"

class CMainFrame;
class CImageView;
class CDriveView;
class CFileView;
class COptionsDialog;
class CPropertyPage;
class QWidget;

using Entries = SettingsEntries;

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes section [Quillane32] with `entries`, makes a machine whose fixed disk is "/" and
    // whose RAM disk is the pictures folder, and starts the program.
    void Start(const Entries& entries);
    // The entries of section [Quillane32] as stored now.
    Entries ReadSettings() const { return m_browser->config().ReadSettings(); }
    QByteArray SettingsBytes() const { return m_browser->config().SettingsBytes(); }

    // Carries out the Options command; `act` runs once the sheet is the active modal window
    // and should close it. FALSE when the sheet never showed (a sheet left open by `act` is
    // cancelled, and the call fails).
    bool RunOptions(const std::function<void(COptionsDialog&)>& act);

    // User actions on the sheet.
    static void ClickTab(COptionsDialog& sheet, int index);
    static void Click(QWidget* control);
    static void ClickOk(COptionsDialog& sheet);
    static void ClickCancel(COptionsDialog& sheet);
    static QWidget* Control(CPropertyPage& page, int id);

    // The texts of the tree's roots, in order.
    std::vector<std::string> TreeRoots() const;
    std::vector<std::string> ListedNames() const;
    // Tells the panes that the tree selected `folder`.
    void SelectFolder(const std::string& folder);
    static void Settle();

    TempFolder m_pictures;  // the RAM disk: a.jpg, b.png, c.bmp, d.gif, notes.txt
    std::string m_picturesRoot;  // as the tree shows it, with its trailing '/'
    std::unique_ptr<Browser> m_browser;
    CMainFrame* m_frame = nullptr;
    CImageView* m_image = nullptr;
    CDriveView* m_tree = nullptr;
    CFileView* m_list = nullptr;
    UpdateSpy* m_spy = nullptr;
    int m_imagePaints = 0;
};
