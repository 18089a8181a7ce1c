// The browser's main frame for the end-to-end helpers, built as the browser builds it on the
// display given by the environment, with settings in a folder of the helper's own.
#pragma once

#include <functional>

class CMainFrame;

// Builds the application and its frame, runs `inspect` on the frame and closes the application.
// Returns what `inspect` returns, or 1 when the frame could not be built.
int WithProgramFrame(int argc, char** argv, const std::function<int(CMainFrame& frame)>& inspect);
