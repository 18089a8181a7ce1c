// How a pane reaches the main frame: the application's main window, set only once the frame
// and all its panes exist. Null before that (and in a program without the frame).
#pragma once

class CMainFrame;

CMainFrame* GetMainFrame();
