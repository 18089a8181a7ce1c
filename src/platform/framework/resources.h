// The program's resources, compiled in with Qt's resource system under ":/res": strings,
// menus, accelerator tables, toolbars and dialog templates (JSON files, keyed by number) and
// bitmaps and icons (PNG files named by number). Everything is looked up by its number; a
// missing resource gives an empty result.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <vector>

#include "platform/types.h"

// String `id` ("" when absent). Prompts are "status-bar prompt\ntooltip".
QString LoadResourceString(UINT id);
// Field `index` (0-based) of a string whose fields are separated by line breaks.
QString ResourceStringField(UINT id, int index);

QImage LoadResourceBitmap(UINT id);  // :/res/bitmaps/<id>.png
QIcon LoadResourceIcon(UINT id);     // :/res/icons/<id>.png

// Adds pixel artwork to an icon at its own size and enlarged two and three times by whole
// pixels, each marked with its device pixel ratio: on a doubled screen every art pixel covers
// exactly 2 by 2 device pixels and stays sharp instead of being blurred by smooth scaling.
void AddPixelArt(QIcon& icon, const QPixmap& art);
QIcon PixelArtIcon(const QPixmap& art);

struct MenuResourceItem {
    QString text;  // with its '&' mnemonic; empty for a separator
    UINT id = 0;   // command number; 0 for a popup or a separator
    bool separator = false;
    std::vector<MenuResourceItem> items;  // a popup's items
};
// The menu bar `id`, left to right; FALSE when absent.
BOOL LoadMenuResource(UINT id, std::vector<MenuResourceItem>& bar);

struct AcceleratorResourceEntry {
    QString key;  // in Qt's portable key text, e.g. "Ctrl+N", "Shift+F6"
    UINT id = 0;
};
BOOL LoadAcceleratorResource(UINT id, std::vector<AcceleratorResourceEntry>& entries);

struct ToolBarResource {
    UINT bitmap = 0;
    int width = 16;
    int height = 15;
    std::vector<UINT> buttons;  // ID_SEPARATOR (0) for a separator
};
BOOL LoadToolBarResource(UINT id, ToolBarResource& toolbar);

struct DialogResourceControl {
    QString kind;  // "ltext", "ctext", "icon", "groupbox", "defpushbutton", "pushbutton",
                   // "checkbox", "radiobutton", "slider"
    int id = -1;   // -1 for a control the program never addresses
    QString text;  // for "icon": the icon's number
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    bool group = false;  // starts a group (radio buttons)
};
struct DialogResource {
    QString caption;
    int width = 0, height = 0;  // dialog units
    QString font;
    int pointSize = 8;
    std::vector<DialogResourceControl> controls;
};
BOOL LoadDialogResource(UINT id, DialogResource& dialog);
