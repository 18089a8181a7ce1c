// What a text looks like in the status bar, for the end-to-end runs: on the display given by
// the environment, builds the program's frame as the browser does, puts TEXT into the message
// pane (pane 0), or with --info into the information pane right of it, and writes the pane's
// ink (the smallest box holding every pixel that differs from the pane's background) to OUT as
// a binary PPM. The run then looks for exactly these pixels on its screenshot of the browser,
// which draws with the same fonts on the same display.
//
// usage: status_text_probe [--info] TEXT OUT.ppm        exit 0 written, 1 failed
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <cstdio>
#include <cstring>

#include "platform/framework/info_pane.h"
#include "probe_image.h"
#include "program_frame.h"
#include "shell/main_frame.h"

namespace {

int InkOf(QWidget* pane, const char* out) {
    // Inside the pane's frame only: the frame's own lines are not text.
    QRect inside = pane->rect();
    if (auto* frame = qobject_cast<QFrame*>(pane)) inside = frame->contentsRect();
    const QImage image = pane->grab(inside).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect ink = InkBox(image);
    return ink.isValid() && WritePpm(image.copy(ink), out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool info = argc == 4 && std::strcmp(argv[1], "--info") == 0;
    if (argc != 3 && !info) {
        std::fprintf(stderr, "usage: status_text_probe [--info] TEXT OUT.ppm\n");
        return 1;
    }
    const char* textArgument = argv[info ? 2 : 1];
    const char* out = argv[info ? 3 : 2];
    return WithProgramFrame(argc, argv, [&](CMainFrame& frame) {
        CStatusBar* bar = frame.GetStatusBar();
        const QString text = QString::fromLocal8Bit(textArgument);
        if (info) {
            frame.show();
            bar->SetInfoText(text);
            QApplication::processEvents();
            CInfoPane* pane = bar->GetInfoPane();
            if (pane && pane->GetShownText() == text && InkOf(pane, out) == 0) return 0;
            std::fprintf(stderr, "status_text_probe: the information pane did not show the text whole\n");
            return 1;
        }
        if (bar->SetPaneText(0, text, TRUE)) {
            QApplication::processEvents();
            for (QLabel* label : bar->findChildren<QLabel*>()) {
                if (label->text() != text) continue;
                const QImage pane = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QRect ink = InkBox(pane);
                if (ink.isValid() && WritePpm(pane.copy(ink), out)) return 0;
                break;
            }
        }
        std::fprintf(stderr, "status_text_probe: the message pane did not show the text\n");
        return 1;
    });
}
