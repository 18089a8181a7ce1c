// What the panes ask of the window that holds them, and no more: the options they read, the
// status bar's message pane, ending the slide show, stepping through the file list, and
// hearing that the image pane shows another picture and that a picture it waited for has been
// read. The main frame is the host and hands itself to each pane once the panes exist; a pane
// without a host reads every option as off and reports nowhere.
#pragma once

// Which file of the list the image pane's stepping keys ask for.
enum FileStep { STEP_NEXT, STEP_PREVIOUS, STEP_FIRST, STEP_LAST };

class CPaneHost {
public:
    // The options, as the settings hold them (non-zero: on).
    virtual int GetTypeBMP() const = 0;
    virtual int GetTypeGIF() const = 0;
    virtual int GetTypeJPG() const = 0;
    virtual int GetTypePNG() const = 0;
    virtual int GetTypeWEBP() const = 0;
    virtual int GetTypeTIFF() const = 0;
    virtual int GetTypeHEIC() const = 0;  // .heic and .heif
    virtual int GetTypeAVIF() const = 0;
    virtual int GetUpright() const = 0;  // turn photos as their orientation tag says
    virtual int GetFloppy() const = 0;
    virtual int GetLocal() const = 0;
    virtual int GetNetwork() const = 0;
    virtual int GetRemovable() const = 0;
    virtual int GetFileView() const = 0;
    virtual int GetStretch() const = 0;
    virtual int GetTrueColour() const = 0;

    // Shows `text` (Latin-1) in the status bar's message pane.
    virtual void SetStatusText(const char* text) = 0;
    // Stops the slide timer and clears the slide-show flag.
    virtual void CancelSlideShow() = 0;
    // Has the file list show another of its files (CFileView::StepFile).
    virtual void StepFile(FileStep step) = 0;
    // The image pane took another picture, or emptied (CImageView::GetImage tells which).
    virtual void PictureChanged() = 0;
    // A picture the image pane waited for has been read: it is shown now, or the pane is
    // empty after a failed read. Not told when a picture read ahead is shown at once.
    virtual void OnImageLoaded() = 0;

protected:
    ~CPaneHost() = default;
};
