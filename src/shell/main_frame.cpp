#include "shell/main_frame.h"

#include <QApplication>
#include <algorithm>
#include <cstdint>

#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "platform/framework/app.h"
#include "platform/kernel/message_box.h"
#include "shell/container_view.h"
#include "shell/resource.h"
#include "shell/settings.h"

namespace {

int ClampToInt(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<int>(std::clamp(value, low, high));
}

}  // namespace

CMainFrame::CMainFrame() {
    setAcceptDrops(true);
    AddCommand(ID_VIEW_OPTIONS, [this] { OnOptions(); });
    AddCommand(ID_IMAGE_STRETCH, [this] { OnStretch(); });
    AddUpdate(ID_IMAGE_STRETCH, [this](CCmdUI* ui) { OnUpdateStretch(ui); });
    AddCommand(ID_IMAGE_TRUECOLOUR, [this] { OnTrueColour(); });
    AddUpdate(ID_IMAGE_TRUECOLOUR, [this](CCmdUI* ui) { OnUpdateTrueColour(ui); });
    AddCommand(ID_IMAGE_SLIDESHOW, [this] { OnSlideShow(); });
    AddUpdate(ID_IMAGE_SLIDESHOW, [this](CCmdUI* ui) { OnUpdateSlideShow(ui); });
    AddCommand(ID_IMAGE_STOPSLIDESHOW, [this] { OnStopSlideShow(); });
    AddZoomCommands();
}

CMainFrame::~CMainFrame() {
    // No focus change during the teardown may route commands into a half-destroyed frame,
    // and no pane may reach it as its host.
    if (qApp) QObject::disconnect(qApp, nullptr, this, nullptr);
    HandHostToPanes(nullptr);
}

void CMainFrame::HandHostToPanes(CPaneHost* host) {
    if (CImageView* image = GetImagePane()) image->SetHost(host);
    if (CDriveView* tree = GetDrivePane()) tree->SetHost(host);
    if (CFileView* files = GetFilePane()) files->SetHost(host);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The placement counts only when all five entries are there; the first absent one ends
    // the reading.
    const int status = settings::Read(settings::kStatus);
    if (status != -1) {
        const int top = settings::Read(settings::kTop);
        const int left = top == -1 ? -1 : settings::Read(settings::kLeft);
        const int bottom = left == -1 ? -1 : settings::Read(settings::kBottom);
        const int right = bottom == -1 ? -1 : settings::Read(settings::kRight);
        if (top != -1 && left != -1 && bottom != -1 && right != -1) {
            if (CWinApp* app = AfxGetApp()) app->m_nCmdShow = status;
            // Stored values are any integers: the arithmetic is done in 64 bits. The size is the
            // stored one, also across several screens; only a size beyond the whole desktop is
            // cut to it (one far beyond every screen would ask for a backing store of
            // gigabytes). Never smaller than nothing.
            const RECT work = GetWorkArea();
            cs.cx = ClampToInt(std::int64_t{right} - left, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN));
            cs.cy = ClampToInt(std::int64_t{bottom} - top, 0, GetSystemMetrics(SM_CYVIRTUALSCREEN));
            // Stored coordinates are relative to the work area; the top-left corner stays on
            // the screen by at least an icon's size. Negative positions stay as read, down to
            // the farthest a window can be placed (so the window's edges stay representable).
            cs.x = ClampToInt(std::int64_t{left} + work.left, -QWIDGETSIZE_MAX,
                              GetSystemMetrics(SM_CXSCREEN) - GetSystemMetrics(SM_CXICON));
            cs.y = ClampToInt(std::int64_t{top} + work.top, -QWIDGETSIZE_MAX,
                              GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYICON));
        }
    }
    LoadOptions();
    m_bTrueColour = settings::Read(settings::kTrueColour);
    // The title shows the program's name alone, never a document's.
    cs.style &= ~FWS_ADDTOTITLE;
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(CCreateContext* context) {
    // The panes first (through OnCreateClient), then the bars.
    if (CFrameWnd::OnCreate(context) == -1) return -1;

    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;

    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, static_cast<int>(std::size(indicators))))
        return -1;

    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    return 0;
}

BOOL CMainFrame::OnCreateClient(CCreateContext* context) {
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
    if (!m_wndSplitter.CreateView<CImageView>(0, 0, SIZE{600, 0}, context) ||
        !m_wndSplitter.CreateView<CQuillane32View>(0, 1, SIZE{0, 0}, context))
        return FALSE;
    HandHostToPanes(this);
    SetActiveView(m_wndSplitter.GetPane(0, 1), TRUE);
    return TRUE;
}

CImageView* CMainFrame::GetImagePane() const {
    return dynamic_cast<CImageView*>(m_wndSplitter.GetPane(0, 0));
}

CQuillane32View* CMainFrame::GetContainerPane() const {
    return dynamic_cast<CQuillane32View*>(m_wndSplitter.GetPane(0, 1));
}

CDriveView* CMainFrame::GetDrivePane() const {
    CQuillane32View* container = GetContainerPane();
    return container ? dynamic_cast<CDriveView*>(container->GetSplitter()->GetPane(0, 0)) : nullptr;
}

CFileView* CMainFrame::GetFilePane() const {
    CQuillane32View* container = GetContainerPane();
    return container ? dynamic_cast<CFileView*>(container->GetSplitter()->GetPane(1, 0)) : nullptr;
}

void CMainFrame::OnStretch() {
    m_bStretch = m_bStretch ? 0 : 1;
    if (CImageView* image = GetImagePane()) image->Refresh();
}

void CMainFrame::OnUpdateStretch(CCmdUI* ui) { ui->SetCheck(m_bStretch); }

void CMainFrame::OnTrueColour() {
    m_bTrueColour = m_bTrueColour ? 0 : 1;
    // A choice of colours lasts: stored now, not only when the window closes.
    settings::Write(settings::kTrueColour, m_bTrueColour);
    if (CImageView* image = GetImagePane()) image->Reload();
}

void CMainFrame::OnUpdateTrueColour(CCmdUI* ui) { ui->SetCheck(m_bTrueColour ? 1 : 0); }

void CMainFrame::OnSlideShow() {
    m_bSlideShow = m_bSlideShow ? 0 : 1;
    CFileView* files = GetFilePane();
    if (m_bSlideShow) {
        // "Slides" is used as read. The period is the seconds times 1000 as the timer takes it,
        // an unsigned 32-bit count, which the timer bounds: a negative count is a period beyond
        // its longest, so such a show waits for ever instead of racing; 0 runs at its shortest.
        const UINT period = static_cast<UINT>(static_cast<std::uint32_t>(m_nSlides) * 1000u);
        if (!SetTimer(ID_SLIDE_TIMER, period)) {
            ShowMessageBox("SetTimer Failed", "Error", MB_OK | MB_ICONERROR);
            // No timer runs, so no show runs either.
            m_bSlideShow = 0;
            return;
        }
        if (files) files->StartSlideShow();
        ReadNextSlideAhead();
    } else {
        if (files) files->StopSlideShow();
        KillTimer(ID_SLIDE_TIMER);
        ReadNextSlideAhead();
    }
    PictureChanged();  // the slide's place comes and goes with the show
}

void CMainFrame::OnStopSlideShow() {
    if (!m_bSlideShow) return;
    OnSlideShow();
    UpdateCommandUI();
}

void CMainFrame::ReadNextSlideAhead() {
    CImageView* image = GetImagePane();
    CFileView* files = GetFilePane();
    if (!image) return;
    // Without a running show nothing is read ahead, and what was is dropped.
    image->ReadAhead(m_bSlideShow && files ? files->GetNextSlidePath() : std::string());
}

void CMainFrame::OnUpdateSlideShow(CCmdUI* ui) { ui->SetCheck(m_bSlideShow); }

void CMainFrame::OnTimer(UINT id) {
    // A step runs to completion, its picture's reading included: a tick that finds the picture
    // still being read waits for it (OnImageLoaded restarts the interval when it arrives), so
    // every slide is shown, in order.
    CImageView* image = GetImagePane();
    if (!(m_bSlideShow && image && image->IsLoading())) {
        if (CFileView* files = GetFilePane()) files->NextSlide();
        ReadNextSlideAhead();
    }
    CFrameWnd::OnTimer(id);
}

void CMainFrame::OnImageLoaded() {
    if (!m_bSlideShow) return;
    // The picture came after its tick: it stays on screen for a whole interval from now.
    const int period = GetTimerElapse(ID_SLIDE_TIMER);
    if (period > 0 && !SetTimer(ID_SLIDE_TIMER, static_cast<UINT>(period))) CancelSlideShow();
}

void CMainFrame::StepFile(FileStep step) {
    if (CFileView* files = GetFilePane()) files->StepFile(step);
}

void CMainFrame::CancelSlideShow() {
    KillTimer(ID_SLIDE_TIMER);
    m_bSlideShow = 0;
    ReadNextSlideAhead();
    UpdateCommandUI();
    PictureChanged();
}

void CMainFrame::SetStatusText(const char* text) { m_wndStatusBar.SetPaneText(0, QString::fromLatin1(text), TRUE); }

void CMainFrame::OnClose() {
    WINDOWPLACEMENT placement;
    if (GetWindowPlacement(&placement)) {
        const settings::Batch batch;
        settings::Write(settings::kStatus, static_cast<int>(placement.showCmd));
        settings::Write(settings::kTop, placement.rcNormalPosition.top);
        settings::Write(settings::kLeft, placement.rcNormalPosition.left);
        settings::Write(settings::kBottom, placement.rcNormalPosition.bottom);
        settings::Write(settings::kRight, placement.rcNormalPosition.right);
    }
    CFrameWnd::OnClose();
}
