// What the pane tests stand on besides the shared test support (the program started on the
// offscreen platform, temporary folders, files and pictures written at test time): reading
// permission checks that apply even to root, and the file list driven like a user does.
#pragma once

#include <QPoint>

#include <string>
#include <vector>

#include "support/browser.h"
#include "support/qt_pictures.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

class CFileView;

// Reading permission checks apply to this thread even when the tests run as root: the
// capabilities that bypass them are dropped from the effective set for the object's lifetime
// (and raised again afterwards). `active()` is false when that could not be done.
class PermissionChecks {
public:
    PermissionChecks();
    ~PermissionChecks();
    bool active() const { return active_; }

private:
    bool active_ = false;
    bool dropped_ = false;
};

// The names the file list shows, in its current order.
std::vector<std::string> ListedNames(CFileView* list);
// Tells the panes that the tree selected `folder` (as the tree broadcasts it).
void SelectFolder(Browser& browser, const std::string& folder);
// A left click on the file list at `point` (list control coordinates), as the mouse makes it.
void ClickList(CFileView* list, QPoint point);
// The centre of item `index` in list control coordinates.
QPoint ItemCentre(CFileView* list, int index);
// A left click on the report arrangement's column heading.
void ClickHeader(CFileView* list);
