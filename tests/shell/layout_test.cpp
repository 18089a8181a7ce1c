// The panes' places: the image pane 600 pixels wide on the left, the tree 225 pixels high
// above the file list on the right, the nested splitter two pixels beyond the container.
#include <QImage>
#include <QPixmap>
#include <QSplitter>
#include <QTest>

#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "shell/container_view.h"
#include "shell_fixture.h"

namespace {

using LayoutTest = ShellTest;

void ExpectNestedSplitterBeyondContainer(CQuillane32View* container) {
    const QRect nested = container->GetSplitter()->geometry();
    EXPECT_EQ(nested, QRect(-2, -2, container->width() + 4, container->height() + 4));
}

TEST_F(LayoutTest, NewWindowHasItsPanesAtTheirInitialSizes) {
    // The window must be wide enough for the image pane; give it a placement.
    WriteSettings({{"Status", "1"}, {"Top", "10"}, {"Left", "10"}, {"Bottom", "560"}, {"Right", "790"}});
    ASSERT_NE(Start(), nullptr);

    CSplitterWnd* main = m_frame->GetSplitter();
    ASSERT_EQ(main->GetRowCount(), 1);
    ASSERT_EQ(main->GetColumnCount(), 2);
    CImageView* image = m_frame->GetImagePane();
    CQuillane32View* container = m_frame->GetContainerPane();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(main->GetPane(0, 0), image);
    EXPECT_EQ(image->width(), 600);
    // The container takes the rest of the width.
    EXPECT_EQ(container->width(), main->width() - 600 - main->handleWidth());

    CSplitterWnd* nested = container->GetSplitter();
    ASSERT_EQ(nested->GetRowCount(), 2);
    ASSERT_EQ(nested->GetColumnCount(), 1);
    CDriveView* tree = m_frame->GetDrivePane();
    CFileView* files = m_frame->GetFilePane();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(tree->height(), 225);
    // The splitter's two-pixel border lies outside the container; the panes fill it exactly.
    EXPECT_EQ(files->height(), nested->height() - 4 - 225 - nested->handleWidth());
    ExpectNestedSplitterBeyondContainer(container);

    // All four panes are attached to the one document.
    CDocument* document = image->GetDocument();
    ASSERT_NE(document, nullptr);
    for (CView* view : std::vector<CView*>{container, tree, files}) EXPECT_EQ(view->GetDocument(), document);
    EXPECT_EQ(document->GetViews().size(), 4u);
}

TEST_F(LayoutTest, ResizingGivesTheChangeToTheLastPaneAndKeepsTheBorderRule) {
    WriteSettings({{"Status", "1"}, {"Top", "0"}, {"Left", "0"}, {"Bottom", "500"}, {"Right", "760"}});
    ASSERT_NE(Start(), nullptr);
    for (QSize size : {QSize(790, 580), QSize(700, 450), QSize(780, 520)}) {
        m_frame->resize(size);
        Settle();
        EXPECT_EQ(m_frame->GetImagePane()->width(), 600) << size.width();
        EXPECT_EQ(m_frame->GetDrivePane()->height(), 225) << size.height();
        ExpectNestedSplitterBeyondContainer(m_frame->GetContainerPane());
    }
}

// Nothing of the tree or the list is hidden: each lies inside the container, the two cover it
// from edge to edge, and the container shows every pixel of each as the pane draws itself.
TEST_F(LayoutTest, TreeAndListAreNeverClipped) {
    WriteSettings({{"Status", "1"}, {"Top", "0"}, {"Left", "0"}, {"Bottom", "500"}, {"Right", "760"}});
    ASSERT_NE(Start(), nullptr);
    CQuillane32View* container = m_frame->GetContainerPane();
    for (QSize size : {QSize(790, 580), QSize(700, 450)}) {
        m_frame->resize(size);
        Settle();
        const QRect tree(m_frame->GetDrivePane()->mapTo(container, QPoint(0, 0)), m_frame->GetDrivePane()->size());
        const QRect files(m_frame->GetFilePane()->mapTo(container, QPoint(0, 0)), m_frame->GetFilePane()->size());
        EXPECT_EQ(tree.topLeft(), QPoint(0, 0)) << size.width();
        EXPECT_EQ(tree.width(), container->width()) << size.width();
        EXPECT_EQ(files.bottomRight(), container->rect().bottomRight()) << size.width();
        const QImage whole = container->grab().toImage();
        for (const auto& [pane, place] : {std::pair<QWidget*, QRect>{m_frame->GetDrivePane(), tree},
                                          std::pair<QWidget*, QRect>{m_frame->GetFilePane(), files}}) {
            const QImage own = pane->grab().toImage();
            const qreal ratio = whole.devicePixelRatio();
            const QRect scaled(place.topLeft() * ratio, own.size());
            EXPECT_EQ(whole.copy(scaled), own) << pane->metaObject()->className() << " " << size.width();
        }
    }
}

TEST_F(LayoutTest, DraggedBarsStayWhereTheUserPutThem) {
    WriteSettings({{"Status", "1"}, {"Top", "0"}, {"Left", "0"}, {"Bottom", "500"}, {"Right", "760"}});
    ASSERT_NE(Start(), nullptr);
    CSplitterWnd* main = m_frame->GetSplitter();
    QSplitterHandle* bar = main->handle(1);
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip - QPoint(200, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip - QPoint(200, 0));
    Settle();
    ASSERT_EQ(m_frame->GetImagePane()->width(), 400);
    m_frame->resize(790, 520);
    Settle();
    EXPECT_EQ(m_frame->GetImagePane()->width(), 400);
}

// A pane that cannot be made fails the frame, and with it the start, with a message.
class PaneFailureTest : public ShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(PaneFailureTest, StartFailsWithAMessage) {
    CSplitterWnd::FailCreateViewAfter(GetParam());
    EXPECT_EQ(Start(), nullptr);
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    ASSERT_EQ(s_messages.size(), 1u);
    EXPECT_EQ(s_messages[0].text, "Failed to create the main window.");
}

// 0: the image pane, 1: the container, 2: the tree, 3: the file list.
INSTANTIATE_TEST_SUITE_P(EachPane, PaneFailureTest, ::testing::Values(0, 1, 2, 3));

}  // namespace
