// The image pane in the real frame, with a folder of pictures for it: what it paints, its
// client area, the pointer moved over it, pictures written and opened in it.
#pragma once

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "browser.h"
#include "platform/types.h"
#include "temp_folder.h"

class ImagePaneTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Paints the pane as the screen would and returns what it showed (client area only, one
    // image pixel per device pixel).
    QImage Paint();
    RECT Client() const;
    // The pointer at (x, y) of the widget, as the mouse moves it there.
    void MovePointer(qreal x, qreal y);
    // Has the pane load `path` as a click on it does, waits for the read to end; whether a
    // picture is shown now.
    bool Open(const std::string& path);
    // The picture written as a BMP into the folder and opened in the pane; returns it.
    QImage Show(const QImage& picture);
    // A gradient picture of this size, shown.
    QImage Show(int width, int height);

    TempFolder pictures;
    std::unique_ptr<Browser> browser;
    CImageView* view = nullptr;
    int shown = 0;
};
