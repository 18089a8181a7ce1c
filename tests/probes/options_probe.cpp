// Where things are, for the end-to-end run: on the display given by the environment, builds
// the program's frame and options sheet as the browser does and prints, one per line,
//   view-menu X Y       the View menu's title, from the frame's top-left
//   options-item X Y    the Options item, from the View menu's top-left
//   tab-<n> X Y         tab n of the sheet, from the sheet's top-left
//   control-<id> X Y    the control of the page shown on that tab, from the sheet's top-left
//   ok X Y              the sheet's OK button, from the sheet's top-left
// all the centres of the things named. The settings go to a folder of the probe's own.
#include <QPushButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <cstdio>

#include "program_frame.h"
#include "shell/main_frame.h"
#include "shell/options_dialog.h"

namespace {

void Print(const char* name, QPoint point) { std::printf("%s %d %d\n", name, point.x(), point.y()); }

// The sheet's tabs, numbered controls and OK button, built as the frame builds it.
void PrintSheetPlaces(QWidget* frame) {
    COptionsDialog sheet("Options", frame, 0);
    // Laid out as it is on screen: shown for a moment.
    sheet.show();
    QTabWidget* tabs = sheet.GetTabControl();
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        for (int round = 0; round < 5; ++round) QApplication::processEvents();
        QTabBar* tabBar = tabs->tabBar();
        const std::string tab = "tab-" + std::to_string(index);
        Print(tab.c_str(), tabBar->mapTo(&sheet, tabBar->tabRect(index).center()));
        for (QWidget* control : tabs->widget(index)->findChildren<QWidget*>()) {
            bool numbered = false;
            const int id = control->objectName().toInt(&numbered);
            if (!numbered) continue;
            // A check box is clicked on its box, near its left edge.
            const QPoint at(8, control->height() / 2);
            const std::string name = "control-" + std::to_string(id) + "-" + std::to_string(index);
            Print(name.c_str(), control->mapTo(&sheet, at));
        }
    }
    QPushButton* ok = sheet.GetButtons()->button(QDialogButtonBox::Ok);
    Print("ok", ok->mapTo(&sheet, ok->rect().center()));
    std::printf("sheet-size %d %d\n", sheet.width(), sheet.height());
    sheet.hide();
}

}  // namespace

int main(int argc, char** argv) {
    return WithProgramFrame(argc, argv, [](CMainFrame& frame) {
        int result = 1;
        QApplication::processEvents();
        QMenuBar* bar = frame.menuBar();
        for (QAction* menu : bar->actions()) {
            if (menu->text() != QLatin1String("&View") || !menu->menu()) continue;
            Print("view-menu", bar->mapTo(&frame, bar->actionGeometry(menu).center()));
            QMenu* popup = menu->menu();
            popup->ensurePolished();
            popup->adjustSize();
            for (QAction* item : popup->actions()) {
                if (item->text() == QLatin1String("&Options")) {
                    Print("options-item", popup->actionGeometry(item).center());
                    result = 0;
                }
            }
        }
        PrintSheetPlaces(&frame);
        return result;
    });
}
