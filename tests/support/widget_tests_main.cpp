// The main() of a test program of the widgets (linked as an object, so it stands in for
// GoogleTest's own).
#include "widget_tests.h"

int main(int argc, char** argv) { return RunWidgetTests(argc, argv); }
