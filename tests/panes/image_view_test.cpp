// The image pane in the real frame: which paths open, where the picture is painted (centred
// per axis with the half pixel dropped, scrolled, stretched), what the pointer readout says.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QBuffer>
#include <QPixmap>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "picture/image.h"
#include "picture/image_type.h"
#include "panes/image_view.h"
#include "panes_fixture.h"
#include "shell/main_frame.h"
#include "shell/resource.h"
#include "support/image_pane_fixture.h"
#include "support/jpeg_writer.h"

namespace {


using ImageViewTest = ImagePaneTest;

TEST(FileExtension, TextAfterTheLastDot) {
    EXPECT_EQ(GetFileExtension("/old.pics/readme"), "pics/readme");
    EXPECT_EQ(GetFileExtension("/pics/readme"), "");
    EXPECT_EQ(GetFileExtension("/pics/PICTURE.JPEG"), "JPEG");
    EXPECT_EQ(GetFileExtension("/pics/name."), "");
    EXPECT_EQ(GetFileExtension(""), "");
}

struct OpenCase {
    const char* name;     // file created below the test folder, holding a real picture
    const char* written;  // the format written into it
    bool opens;
    ReadResult result;    // what the pane then tells of the read
};

// Only the extension decides: the same good picture bytes under names that do and do not
// name a type.
const OpenCase kOpenCases[] = {
    {"old.pics/readme", "x.bmp", false, ReadResult::NoReader},  // the last '.' is in the folder name
    {"pics/readme", "x.bmp", false, ReadResult::NoReader},      // no '.' at all
    {"PICTURE.JPEG", "x.jpg", true, ReadResult::Read},          // upper case, long form
    {"photo.Png", "x.png", true, ReadResult::Read},
    {"name.", "x.bmp", false, ReadResult::NoReader},            // empty extension
    {"scan.pcx", "x.png", false, ReadResult::NoReader},         // a type without a reader
    {"scan.tif", "x.png", false, ReadResult::Failed},           // a PNG under a TIFF name: libtiff refuses it
    {"plain.bmp", "x.bmp", true, ReadResult::Read},
    {"wrong.gif", "x.png", false, ReadResult::Failed},          // a PNG under a GIF name: the GIF reader refuses it
};

TEST_F(ImageViewTest, OnlyKnownExtensionsOpenAndEveryCallDropsThePicture) {
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.name);
        const std::string path = pictures / c.name;
        MakeFolder(path.substr(0, path.rfind('/')));
        const QImage picture = Gradient(7, 5);
        const std::string scratch = pictures / (std::string("scratch") + c.written);
        WritePicture(scratch, picture);
        ASSERT_EQ(::rename(scratch.c_str(), path.c_str()), 0);

        Show(3, 3);  // something to drop
        EXPECT_EQ(Open(path), c.opens);
        EXPECT_EQ(view->GetReadResult(), c.result);
        if (c.opens) {
            ASSERT_NE(view->GetImage(), nullptr);
            EXPECT_EQ(view->GetImage()->GetWidth(), 7);
            EXPECT_EQ(view->GetImage()->GetHeight(), 5);
        } else {
            EXPECT_EQ(view->GetImage(), nullptr);
        }
    }
}

TEST_F(ImageViewTest, EmptyPaneIsWhiteInsideItsOutline) {
    ASSERT_EQ(view->GetImage(), nullptr);
    // The initial update's scroll sizes; painting an empty pane leaves them.
    EXPECT_EQ(view->GetTotalSize().cx, 100);
    EXPECT_EQ(view->GetTotalSize().cy, 100);
    const QImage shown = Paint();
    const RECT client = Client();
    ASSERT_GT(client.right, 4);
    // Rectangle fills with the white brush and outlines with the black pen.
    EXPECT_EQ(shown.pixel(client.right / 2, client.bottom / 2), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(client.right - 1, client.bottom - 1), qRgb(0, 0, 0));
}

TEST_F(ImageViewTest, CentresEachAxisDroppingTheHalfPixel) {
    const RECT client = Client();
    const int cw = client.right, ch = client.bottom;
    ASSERT_GT(cw, 120);
    ASSERT_GT(ch, 120);
    // Margins of 51 and 37 pixels: the odd pixel goes to the right and bottom.
    const QImage picture = Show(cw - 51, ch - 37);
    const QImage shown = Paint();
    EXPECT_EQ(view->GetDrawOffset().x, 25);
    EXPECT_EQ(view->GetDrawOffset().y, 18);
    EXPECT_EQ(shown.pixel(25, 18), picture.pixel(0, 0));
    EXPECT_EQ(shown.pixel(25 + picture.width() - 1, 18 + picture.height() - 1),
              picture.pixel(picture.width() - 1, picture.height() - 1));
    EXPECT_EQ(shown.pixel(24, 18), qRgb(255, 255, 255));  // margin
    // The scroll range follows the picture on every paint.
    EXPECT_EQ(view->GetTotalSize().cx, picture.width());
    EXPECT_EQ(view->GetTotalSize().cy, picture.height());
}

TEST_F(ImageViewTest, ExactWidthIsNotScrolledOnePixelMoreIs) {
    const RECT client = Client();
    const int cw = client.right;
    Show(cw, 20);
    Paint();
    EXPECT_EQ(view->GetDrawOffset().x, 0);
    EXPECT_EQ(Client().right, cw) << "no horizontal scroll bar took room";
    EXPECT_EQ(Client().bottom, client.bottom);

    const QImage picture = Show(cw + 1, 20);
    Paint();
    ASSERT_LT(Client().bottom, client.bottom) << "a horizontal scroll bar shows";
    view->ScrollToPosition(POINT{1, 0});
    const QImage shown = Paint();
    EXPECT_EQ(view->GetDrawOffset().x, -1);
    EXPECT_EQ(shown.pixel(0, view->GetDrawOffset().y), picture.pixel(1, 0));
}

TEST_F(ImageViewTest, FitsAcrossScrollsDownAndReadsOutBothAxes) {
    const RECT client = Client();
    const QImage picture = Show(client.right - 40, client.bottom + 300);
    Paint();
    view->ScrollToPosition(POINT{0, 7});
    Paint();
    const POINT offset = view->GetDrawOffset();
    EXPECT_EQ(offset.y, -7);
    const RECT now = Client();
    EXPECT_EQ(offset.x, (now.right - picture.width()) / 2);

    MovePointer(offset.x + 3, 10);
    EXPECT_EQ(browser->StatusText(), "X = 3  Y = 17");
    MovePointer(offset.x - 1, 10);  // over the left margin
    EXPECT_EQ(browser->StatusText(), " ");
}

TEST_F(ImageViewTest, ReadoutWithoutPictureLeavesTheStatusText) {
    browser->frame()->GetStatusBar()->SetPaneText(0, "kept", TRUE);
    MovePointer(5, 5);
    EXPECT_EQ(browser->StatusText(), "kept");
}

TEST_F(ImageViewTest, StretchedFillsTheClientAreaAndScalesTheReadout) {
    const QImage picture = Show(64, 48);
    ASSERT_TRUE(browser->Command(ID_IMAGE_STRETCH, view));
    const QImage shown = Paint();
    const RECT client = Client();
    const int cw = client.right, ch = client.bottom;
    EXPECT_EQ(view->GetDrawOffset().x, 0);
    EXPECT_EQ(view->GetDrawOffset().y, 0);
    EXPECT_EQ(view->GetTotalSize().cx, 0);
    EXPECT_EQ(view->GetTotalSize().cy, 0);
    EXPECT_EQ(shown.pixel(0, 0), picture.pixel(0, 0));
    EXPECT_EQ(shown.pixel(cw - 1, ch - 1), picture.pixel(63, 47));

    // The last client column maps below the picture's width: inside.
    MovePointer(cw - 1, ch - 1);
    const float fx = static_cast<float>(64.0 / cw * static_cast<float>(cw - 1));
    const float fy = static_cast<float>(48.0 / ch * static_cast<float>(ch - 1));
    char expected[64];
    std::snprintf(expected, sizeof expected, "X = %.0f  Y = %.0f", static_cast<double>(fx), static_cast<double>(fy));
    EXPECT_EQ(browser->StatusText(), expected);
    MovePointer(cw / 2, 0);
    EXPECT_EQ(browser->StatusText(), "X = 32  Y = 0");

    // Off again: the picture goes back to its own size, centred.
    ASSERT_TRUE(browser->Command(ID_IMAGE_STRETCH, view));
    Paint();
    EXPECT_EQ(view->GetDrawOffset().x, (Client().right - 64) / 2);
}

TEST_F(ImageViewTest, ScrollSizesOutliveTheDroppedPicture) {
    const RECT client = Client();
    Show(client.right + 100, client.bottom + 50);
    Paint();
    const SIZE total = view->GetTotalSize();
    EXPECT_EQ(total.cx, client.right + 100);
    EXPECT_FALSE(Open(pictures.path()));  // a folder: the pane empties
    Paint();
    EXPECT_EQ(view->GetImage(), nullptr);
    EXPECT_EQ(view->GetTotalSize().cx, total.cx);
    EXPECT_EQ(view->GetTotalSize().cy, total.cy);
}

TEST_F(ImageViewTest, PalettedPictureDrawsItsColours) {
    // A BMP with a colour table: its pixels are drawn through the palette that the pane selects and
    // realises in its device context, so every colour must come out as the file has it.
    QImage picture(6, 4, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(200, 10, 10), qRgb(10, 200, 10), qRgb(10, 10, 200)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) picture.setPixel(x, y, (x + y) % 3);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "BMP"));
    }
    ASSERT_LE(static_cast<unsigned char>(bytes[28]), 8) << "Qt wrote a BMP with a colour table";
    const std::string path = pictures / "indexed.bmp";
    WriteFile(path, bytes.toStdString());
    ASSERT_TRUE(Open(path));
    const QImage shown = Paint();
    const POINT at = view->GetDrawOffset();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(shown.pixel(at.x + x, at.y + y), picture.pixel(x, y)) << x << "," << y;
}

// The paint surface outlives resizes (grown with room to spare, given back when much
// smaller): after every resize the pane shows the picture where it belongs and white around it.
TEST_F(ImageViewTest, ResizedPaneRepaintsCentredAndStretched) {
    const QImage picture = Show(90, 70);
    const QSize start = browser->frame()->size();
    const QSize sizes[] = {start + QSize(8, 6), start + QSize(16, 12), start + QSize(300, 200), start - QSize(400, 250),
                           start};
    for (bool stretch : {false, true}) {
        if (stretch) {
            ASSERT_TRUE(browser->Command(ID_IMAGE_STRETCH, view));
        }
        for (const QSize& size : sizes) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                         (stretch ? " stretched" : ""));
            browser->frame()->resize(size);
            const QImage shown = Paint();
            const RECT client = Client();
            ASSERT_GT(client.right, 100);
            ASSERT_GT(client.bottom, 80);
            if (!stretch) {
                const POINT at = view->GetDrawOffset();
                EXPECT_EQ(at.x, (client.right - 90) / 2);
                EXPECT_EQ(at.y, (client.bottom - 70) / 2);
                EXPECT_EQ(shown.pixel(at.x, at.y), picture.pixel(0, 0));
                EXPECT_EQ(shown.pixel(at.x + 89, at.y + 69), picture.pixel(89, 69));
                EXPECT_EQ(shown.pixel(at.x - 1, at.y), qRgb(255, 255, 255));
                EXPECT_EQ(shown.pixel(at.x + 90, at.y + 69), qRgb(255, 255, 255));
                EXPECT_EQ(shown.pixel(client.right - 1, client.bottom - 1), qRgb(255, 255, 255));
            } else {
                EXPECT_EQ(shown.pixel(0, 0), picture.pixel(0, 0));
                EXPECT_EQ(shown.pixel(client.right - 1, client.bottom - 1), picture.pixel(89, 69));
                const int x = client.right / 2, y = client.bottom / 2;
                EXPECT_EQ(shown.pixel(x, y), picture.pixel(static_cast<int>((2LL * x + 1) * 90 / (2LL * client.right)),
                                                           static_cast<int>((2LL * y + 1) * 70 / (2LL * client.bottom))));
            }
        }
    }
}

TEST_F(ImageViewTest, DeviceNamedLikeAPictureIsNotOpened) {
    const std::string fifo = pictures / "x.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    Show(3, 3);
    // A reader that opened the FIFO would wait for a writer for ever: the alarm ends that.
    ::alarm(30);
    EXPECT_FALSE(Open(fifo));
    ::alarm(0);
    EXPECT_EQ(view->GetImage(), nullptr);
    EXPECT_FALSE(Open("/dev/zero.png"));
    EXPECT_FALSE(Open("/dev/null"));
}

}  // namespace

// A photo stored on its side with the tag for a quarter turn is shown turned; the readout and
// the information pane count in the turned picture.
TEST_F(ImageViewTest, ATurnedPhotoReadsOutInTheTurnedPicture) {
    JpegSamples samples;
    samples.width = 40;
    samples.height = 20;
    samples.components = 1;
    for (int i = 0; i < samples.width * samples.height; ++i) samples.samples.push_back(static_cast<std::uint8_t>(i * 3));
    const std::string path = pictures.Write("side.jpg", WithApp1(EncodeJpeg(samples), ExifOrientationBlock(6)));
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(view->GetImage()->GetWidth(), 20);
    EXPECT_EQ(view->GetImage()->GetHeight(), 40);
    Paint();
    const POINT offset = view->GetDrawOffset();
    MovePointer(offset.x + 3, offset.y + 30);  // below the stored picture's last row
    EXPECT_EQ(browser->StatusText(), "X = 3  Y = 30");
    MovePointer(offset.x + 25, offset.y + 5);  // within the stored width, right of the shown one
    EXPECT_EQ(browser->StatusText(), " ");
    EXPECT_TRUE(browser->frame()->GetStatusBar()->GetInfoText().startsWith("side.jpg   20 x 40"));
}
