// How the test programs of the widgets start: one QApplication for all their tests, on Qt's
// offscreen platform unless the environment names another.
#pragma once

// Makes the application and runs every test; returns what the test run returns.
int RunWidgetTests(int argc, char** argv);
