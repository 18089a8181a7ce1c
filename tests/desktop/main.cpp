// Every test here runs on a screen of device pixel ratio 2: Qt's offscreen platform with the
// scale factor set before the application exists.
#include <QByteArray>

#include "support/widget_tests.h"

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    return RunWidgetTests(argc, argv);
}
