// The four pages of the options sheet. Each only exchanges its controls with its members;
// the frame fills the members before the sheet is shown and reads them after OK.
#pragma once

#include "platform/framework/property_sheet.h"

// Which kinds of drives the tree shows.
class CDrivesPage : public CPropertyPage {
public:
    CDrivesPage();
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    int m_bFloppy = 0;
    int m_bLocal = 0;
    int m_bNetwork = 0;
    int m_bRemovable = 0;
};

// Which picture files the file list shows, and whether photos are turned upright.
class CFilesPage : public CPropertyPage {
public:
    CFilesPage();
    void DoDataExchange(CDataExchange* dx) override;

    int m_bBMP = 0;
    int m_bGIF = 0;
    int m_bJPG = 0;
    int m_bPNG = 0;
    int m_bWEBP = 0;
    int m_bTIFF = 0;
    int m_bHEIC = 0;  // .heic and .heif
    int m_bAVIF = 0;
    int m_bUpright = 1;  // turn photos as their orientation tag says
};

// The file list's default format: -1 none chosen, 0 report, 1 list.
class CViewsPage : public CPropertyPage {
public:
    CViewsPage();
    void DoDataExchange(CDataExchange* dx) override;

    int m_nFileView = -1;
};

// Seconds between slides, on a trackbar from 1 to 15.
class CSlidesPage : public CPropertyPage {
public:
    CSlidesPage();
    BOOL OnInitDialog() override;
    // Takes the trackbar's position (only for a page that was shown).
    void OnOK() override;

    // Set by the frame before the sheet is shown.
    int m_nSeconds = 0;
};
