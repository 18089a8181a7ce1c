// The about box: its texts exactly, and its three links with their targets.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include "shell/about_dialog.h"
#include "shell/resource.h"
#include "shell_fixture.h"

namespace {

using AboutTest = ShellTest;

// Takes direct children only, in the order they were added to the dialog, which the exact
// comparison in ExpectAboutBox relies on. A label with a pixmap is the icon and would otherwise
// add an entry to the list.
std::vector<std::string> LabelTexts(QWidget* dialog) {
    std::vector<std::string> texts;
    for (QLabel* label : dialog->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->pixmap().isNull()) texts.push_back(label->text().toStdString());
    return texts;
}

// The labels are compared as raw rich text, so the quotes and the tag must match the dialog's
// markup character by character.
std::string LinkHtml(const char* target, const char* text) {
    return std::string("<a href=\"") + target + "\">" + text + "</a>";
}

void ExpectAboutBox(QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "About Quillane32");
    const std::vector<std::string> expected = {
        "Quillane32  Version 1.22",
        QUILL_CREDIT_LINE1,
        QUILL_CREDIT_LINE2,
        "You can visit my website for additional software packages at:",
        LinkHtml(QUILL_WEBSITE_URL, QUILL_WEBSITE_URL),
        "If you find any problems or have any suggestions, you can email me at:",
        LinkHtml("mailto:" QUILL_EMAIL_ADDRESS, QUILL_EMAIL_ADDRESS),
        "This program requires comtl32.dll, version 4.71 or later.",
        LinkHtml(QUILL_COMCTL_URL, "Click here to get the latest version of comctl32.dll."),
    };
    EXPECT_EQ(LabelTexts(dialog), expected);
    // The icon, the frame around the links, and OK as the default button.
    int icons = 0;
    // Searches at every depth, unlike LabelTexts, so an icon placed inside another widget is
    // counted too.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->pixmap().isNull()) ++icons;
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(dialog->findChildren<QGroupBox*>().size(), 1);
    const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
    // Ends this helper before buttons[0] is read from an empty list; the calling test goes on.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "OK");
    // Links open with the desktop's handler.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text().startsWith("<a ")) {
            EXPECT_TRUE(label->openExternalLinks());
        }
}

TEST_F(AboutTest, HelpAboutShowsTheBoxModallyAndOkClosesIt) {
    ASSERT_NE(Start(), nullptr);
    bool seen = false;
    // Queued before the command because ExecuteCommand does not return while the box is open: the
    // lambda runs in the box's own event loop, and its click on OK lets the command return. A
    // failed ASSERT in here leaves only the lambda.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        seen = true;
        ExpectAboutBox(dialog);
        dialog->findChildren<QAbstractButton*>().front()->click();
    });
    EXPECT_TRUE(m_frame->ExecuteCommand(ID_APP_ABOUT));
    // Without this the test would pass if no box had opened, since the checks inside the lambda
    // would not have run.
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AboutTest, LinksCarryTheirTargets) {
    CAboutDlg about;
    // The dialog is set up by hand and not run modally, so its controls must exist before
    // OnInitDialog is called.
    ASSERT_TRUE(about.CreateControls());
    ASSERT_TRUE(about.OnInitDialog());
    EXPECT_EQ(about.m_linkWebsite.GetURL(), QUILL_WEBSITE_URL);
    EXPECT_EQ(about.m_linkEmail.GetURL(), "mailto:" QUILL_EMAIL_ADDRESS);
    EXPECT_EQ(about.m_linkComCtl.GetURL(), QUILL_COMCTL_URL);
    // Compares pointers: each link must hold the very label that the dialog finds under that
    // control id, not another one with the same text.
    EXPECT_EQ(about.m_linkWebsite.GetLabel(), about.GetDlgItem(IDC_WEBSITE));
    EXPECT_EQ(about.m_linkEmail.GetLabel(), about.GetDlgItem(IDC_EMAIL));
    EXPECT_EQ(about.m_linkComCtl.GetLabel(), about.GetDlgItem(IDC_COMCTL));
    // Placed in dialog units: the box is wider than high, as its 267 x 142 units.
    EXPECT_GT(about.width(), about.height());
}

}  // namespace
