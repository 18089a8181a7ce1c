// What the grey hints of the empty tree and the empty file list look like, for the end-to-end
// run: on the display given by the environment, builds the program's frame as the browser does
// with no settings (every drive kind and picture type off), lets WHICH pane ("tree" or "list")
// paint its hint and writes the hint's ink (the smallest box holding every pixel that differs
// from the pane's background) to OUT as a binary PPM. It prints "empty" when the pane was empty
// on this machine, or "listed" when it listed something (a RAM disk in the tree) and was
// emptied to paint the hint (the tree only); the browser then shows no hint there.
//
// usage: hint_text_probe tree|list OUT.ppm        exit 0 written, 1 failed
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QTreeView>
#include <cstdio>
#include <cstring>

#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "probe_image.h"
#include "program_frame.h"
#include "shell/main_frame.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "tree") != 0 && std::strcmp(argv[1], "list") != 0)) {
        std::fprintf(stderr, "usage: hint_text_probe tree|list OUT.ppm\n");
        return 1;
    }
    const bool tree = std::strcmp(argv[1], "tree") == 0;
    return WithProgramFrame(argc, argv, [&](CMainFrame& frame) {
        CDriveView* drives = frame.GetDrivePane();
        CFileView* files = frame.GetFilePane();
        if (!drives || !files) return 1;
        bool listed = false;
        QWidget* viewport = nullptr;
        if (tree) {
            listed = drives->GetTreeCtrl().GetCount() != 0;
            drives->GetTreeCtrl().DeleteAllItems();
            viewport = drives->GetTreeCtrl().View()->viewport();
        } else {
            listed = files->GetListCtrl().GetItemCount() != 0;
            viewport = files->GetListCtrl().ActiveView()->viewport();
        }
        QApplication::processEvents();
        const QImage pane = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect ink = InkBox(pane);
        if (!ink.isValid() || !WritePpm(pane.copy(ink), argv[2])) {
            std::fprintf(stderr, "hint_text_probe: the %s painted no hint\n", argv[1]);
            return 1;
        }
        std::printf("%s\n", listed ? "listed" : "empty");
        return 0;
    });
}
