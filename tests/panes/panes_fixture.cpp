/*
 * Switches the calling thread's permission bypass off and on by raw system calls, and drives the
 * file list by document broadcasts and synthetic mouse clicks. PermissionChecks lowers effective
 * bits on construction and raises them on destruction; the permitted set stays untouched, which
 * makes the raising possible. ItemCentre yields list control coordinates, which ClickList converts
 * to the viewport's.
 */
#include "panes_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <QListView>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "panes/drive_view.h"
#include "panes/file_view.h"

// ---- permission checks for root ----

namespace {

// Both capability numbers are below 32 (1 and 2, so the mask is 6), which puts their bits in
// data[0].
constexpr unsigned kBypassCapabilities = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool GetCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionChecks::PermissionChecks() {
    __user_cap_data_struct data[2] = {};
    if (!GetCapabilities(data)) return;
    if ((data[0].effective & kBypassCapabilities) == 0) {
        active_ = true;  // permission bits already apply to us
        return;
    }
    data[0].effective &= ~kBypassCapabilities;
    if (!SetCapabilities(data)) return;
    dropped_ = true;
    active_ = true;
}

PermissionChecks::~PermissionChecks() {
    if (!dropped_) return;
    __user_cap_data_struct data[2] = {};
    if (!GetCapabilities(data)) return;
    // The kernel refuses effective bits outside the permitted set, hence the mask.
    data[0].effective |= kBypassCapabilities & data[0].permitted;
    SetCapabilities(data);
}

// ---- file list helpers ----

std::vector<std::string> ListedNames(CFileView* list) {
    std::vector<std::string> names;
    CListCtrl& control = list->GetListCtrl();
    for (int i = 0; i < control.GetItemCount(); ++i) names.push_back(control.GetItemText(i, 0));
    return names;
}

void SelectFolder(Browser& browser, const std::string& folder) {
    // The tree is the sender, so it is not told itself; the path pointer lives only as long as
    // `folder`.
    browser.document()->UpdateAllViews(browser.tree(), reinterpret_cast<LPARAM>(folder.c_str()), nullptr);
    browser.Settle();
}

void ClickList(CFileView* list, QPoint point) {
    CListCtrl& control = list->GetListCtrl();
    QWidget* viewport = control.ActiveView()->viewport();
    const QPoint at = viewport->mapFrom(&control, point);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    // The click may start a read on the worker; waiting lets callers check the image pane at once.
    WaitForPictures();
}

QPoint ItemCentre(CFileView* list, int index) { return list->GetListCtrl().GetItemRect(index).center(); }

void ClickHeader(CFileView* list) {
    QHeaderView* header = list->GetListCtrl().ReportView()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, header->height() / 2));
    QApplication::processEvents();
}
