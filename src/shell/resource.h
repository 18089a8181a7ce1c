// Numbers of the program's resources and commands.
#pragma once

#include "panes/pane_resources.h"
#include "platform/types.h"

// Menu, accelerators, toolbar, icon and title of the main frame.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDD_ABOUTBOX = 100;

// Bitmap of the toolbar (those of the file list and the tree come with the panes).
constexpr UINT IDB_TOOLBAR = 128;

// Controls of the about box.
constexpr int IDC_WEBSITE = 1000;
constexpr int IDC_COMCTL = 1001;
constexpr int IDC_EMAIL = 1002;

// Pages of the options sheet and their controls.
constexpr UINT IDD_FILES = 134;
constexpr UINT IDD_VIEWS = 135;
constexpr UINT IDD_DRIVES = 136;
constexpr UINT IDD_SLIDES = 137;
constexpr int IDC_JPG = 1006;
constexpr int IDC_BMP = 1007;
constexpr int IDC_GIF = 1008;
constexpr int IDC_PNG = 1009;
constexpr int IDC_WEBP = 1017;
constexpr int IDC_TIFF = 1018;
constexpr int IDC_HEIC = 1019;
constexpr int IDC_AVIF = 1020;
constexpr int IDC_UPRIGHT = 1021;
constexpr int IDC_REPORT = 1007;  // first of the default-format radio group
constexpr int IDC_LIST = 1008;
constexpr int IDC_FLOPPY = 1011;
constexpr int IDC_LOCAL = 1012;
constexpr int IDC_NETWORK = 1013;
constexpr int IDC_REMOVABLE = 1014;
constexpr int IDC_SECONDS = 1016;

// The program's commands (the list's arrangement commands come with the panes).
constexpr UINT ID_IMAGE_STRETCH = 32775;
constexpr UINT ID_VIEW_OPTIONS = 32776;
constexpr UINT ID_IMAGE_SLIDESHOW = 32783;
// Escape: ends a running slide show; on no menu or toolbar.
constexpr UINT ID_IMAGE_STOPSLIDESHOW = 32784;
constexpr UINT ID_IMAGE_TRUECOLOUR = 32785;
constexpr UINT ID_IMAGE_ZOOMIN = 32786;
constexpr UINT ID_IMAGE_ZOOMOUT = 32787;
constexpr UINT ID_IMAGE_ACTUALSIZE = 32788;
constexpr UINT ID_IMAGE_FITTOWINDOW = 32789;

// The slide-show timer of the main frame.
constexpr UINT ID_SLIDE_TIMER = 1;
