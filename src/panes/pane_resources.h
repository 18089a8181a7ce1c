// Numbers of the resources and commands the panes use; the shell's resource list includes
// these, so each number is written once.
#pragma once

#include "platform/types.h"

// Bitmaps of the file list (small and large) and the tree.
constexpr UINT IDB_FILES_SMALL = 130;
constexpr UINT IDB_FILES_LARGE = 131;
constexpr UINT IDB_DRIVES = 132;

// The list's arrangement commands.
constexpr UINT ID_VIEW_REPORTVIEW = 32777;
constexpr UINT ID_VIEW_LISTVIEW = 32778;
