// What a text looks like in the status bar's message pane, for the end-to-end run: on the
// display given by the environment, builds the program's frame as the browser does, puts TEXT
// into pane 0 and writes the pane's ink (the smallest box holding every pixel that differs from
// the pane's background) to OUT as a binary PPM. The run then looks for exactly these pixels on
// its screenshot of the browser, which draws with the same fonts on the same display.
//
// usage: status_text_probe TEXT OUT.ppm        exit 0 written, 1 failed
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <cstdio>

#include "probe_image.h"
#include "program_frame.h"
#include "shell/main_frame.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: status_text_probe TEXT OUT.ppm\n");
        return 1;
    }
    return WithProgramFrame(argc, argv, [&](CMainFrame& frame) {
        CStatusBar* bar = frame.GetStatusBar();
        const QString text = QString::fromLocal8Bit(argv[1]);
        if (bar->SetPaneText(0, text, TRUE)) {
            QApplication::processEvents();
            for (QLabel* label : bar->findChildren<QLabel*>()) {
                if (label->text() != text) continue;
                const QImage pane = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QRect ink = InkBox(pane);
                if (ink.isValid() && WritePpm(pane.copy(ink), argv[2])) return 0;
                break;
            }
        }
        std::fprintf(stderr, "status_text_probe: the message pane did not show the text\n");
        return 1;
    });
}
