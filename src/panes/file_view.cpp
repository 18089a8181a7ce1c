/*
 * Lists the picture files of one folder and sends the path of the file to show through the
 * document. A folder path arrives in OnUpdate, which empties the list and scans again; accepted
 * files become items whose data points to a heap record with the name. The control asks for the
 * text through a callback, and sorting and searching read the same records. Clicks, Enter,
 * stepping and the slide show all end in ShowFile. Since the items hold the sole pointers to the
 * records, these must be freed before the items are deleted.
 */
#include "panes/file_view.h"

#include <QListView>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <new>

#include "picture/image_type.h"
#include "panes/pane_host.h"
#include "panes/pane_resources.h"
#include "platform/framework/resources.h"
#include "platform/kernel/message_box.h"

namespace {

constexpr COLORREF kMaskColour = RGB(255, 0, 255);
constexpr int kColumnWidth = 125;

// Arrangement set by each command, indexed by command number minus ID_VIEW_REPORTVIEW.
constexpr DWORD kFormatOfCommand[] = {LVS_REPORT, LVS_ICON};

// The runtime library's case-insensitive comparison: byte by byte after mapping 'A'..'Z'
// onto 'a'..'z'.
int CompareNoCase(const char* a, const char* b) {
    // Bytes are compared as unsigned, so those above 127 sort after ASCII. Folding to lower case
    // also decides where '_' (95) goes: before the letters, as 'a' is 97. Letters outside ASCII
    // are not folded.
    for (;; ++a, ++b) {
        int ca = static_cast<unsigned char>(*a);
        int cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        // Ends at the first difference or at the shared terminator. "B.jpg" against "a.jpg" gives
        // 98 - 97 = 1, so B comes second; "ab" against "abc" gives 0 - 99, so the shorter name
        // comes first.
        if (ca != cb || ca == 0) return ca - cb;
    }
}

}  // namespace

const char* const CFileView::kNoTypesHint =
    "No picture types are shown.\nTurn them on in View > Options,\non the Files page: JPG, BMP, GIF,\nPNG, WEBP, TIFF, HEIC, AVIF.";

CFileView::CFileView() : m_list(this) {}

CFileView::~CFileView() {
    // The records are reached through the items, so this must run while the list is still filled.
    FreeItemRecords();
    m_list.DeleteAllItems();
    m_list.SetImageList(nullptr, LVSIL_SMALL);
    m_list.SetImageList(nullptr, LVSIL_NORMAL);
}

BOOL CFileView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CView::PreCreateWindow(cs)) return FALSE;
    // Report arrangement without a visible header at first.
    cs.style = (cs.style & ~LVS_TYPEMASK) | LVS_REPORT | LVS_NOCOLUMNHEADER;
    return TRUE;
}

int CFileView::OnCreate(CCreateContext* context) {
    if (CView::OnCreate(context) == -1) return -1;
    // The view's low style word replaces the list's entirely, which carries the arrangement chosen
    // in PreCreateWindow over to the control.
    m_list.ModifyStyle(0xFFFF, GetStyle() & 0xFFFF);
    m_imageList.Create(LoadResourceBitmap(IDB_FILES_SMALL), 16, 1, kMaskColour);
    m_imageListLarge.Create(LoadResourceBitmap(IDB_FILES_LARGE), 32, 1, kMaskColour);
    m_list.SetImageList(&m_imageList, LVSIL_SMALL);
    m_list.SetImageList(&m_imageListLarge, LVSIL_NORMAL);
    m_list.InsertColumn(0, "Image Files", LVCFMT_LEFT, kColumnWidth);

    m_list.SetDispInfoHandler([this](NMLVDISPINFO* info) { OnGetDispInfo(info); });
    m_list.SetColumnClickHandler([this](int column) { OnColumnClick(column); });
    m_list.SetClickHandler([this](QPoint point) { OnClick(point); });
    m_list.SetReturnHandler([this] { OnReturn(); });
    // Both commands share one handler, which uses the command number as an index into
    // kFormatOfCommand. The range must therefore not grow beyond that table.
    AddCommandRange(ID_VIEW_REPORTVIEW, ID_VIEW_LISTVIEW, [this](UINT id) { OnViewFormat(id); });
    AddUpdateRange(ID_VIEW_REPORTVIEW, ID_VIEW_LISTVIEW, [this](CCmdUI* ui) { OnUpdateViewFormat(ui); });
    // Clicking the list makes this pane the active view.
    setFocusProxy(&m_list);
    // The list control has two inner views, one for the report and one for the other arrangements;
    // the hint watches both so that it appears in whichever is visible.
    m_pHint = new CEmptyHint(this, {m_list.ReportView(), m_list.ItemsView()}, QString::fromLatin1(kNoTypesHint),
                             [this] { return IsHintShown() != FALSE; });
    return 0;
}

BOOL CFileView::IsHintShown() const {
    if (m_list.GetItemCount() != 0) return FALSE;
    // A missing host counts as having the types off, in line with IsShownImageFile, which then
    // accepts no file.
    return !m_pHost || (!m_pHost->GetTypeBMP() && !m_pHost->GetTypeGIF() && !m_pHost->GetTypeJPG() && !m_pHost->GetTypePNG() &&
                        !m_pHost->GetTypeWEBP() && !m_pHost->GetTypeTIFF() && !m_pHost->GetTypeHEIC() &&
                        !m_pHost->GetTypeAVIF());
}

void CFileView::OnStyleChanged(DWORD oldStyle, DWORD newStyle) {
    CView::OnStyleChanged(oldStyle, newStyle);
    m_list.ModifyStyle(0xFFFF, newStyle & 0xFFFF);
}

void CFileView::OnSize(UINT, int cx, int cy) { m_list.setGeometry(0, 0, cx, cy); }

void CFileView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    // Without the list setting nothing is done: the report style from PreCreateWindow stands and
    // m_nAppliedFormat keeps its 0.
    if (m_pHost && m_pHost->GetFileView() == 1) {
        ModifyStyle(LVS_TYPEMASK, LVS_LIST);
        m_nAppliedFormat = 1;
    }
}

void CFileView::OnUpdate(CView* sender, LPARAM hint, void* hintObject) {
    if (hint == 0) {
        CView::OnUpdate(sender, hint, hintObject);
        return;
    }
    CWaitCursor wait;
    // Freeing comes before deleting, because DeleteAllItems drops the pointers the records are
    // found by.
    FreeItemRecords();
    m_list.DeleteAllItems();
    ScanFolder(reinterpret_cast<const char*>(hint));
}

void CFileView::OnDraw(CDC*) {
    // The list control paints itself.
}

// Appends from position 0 without clearing, so the list must be empty on entry. The folder is
// stored with its final '/' even when the search fails, and file names are later added to it
// directly.
void CFileView::ScanFolder(const char* folder) {
    m_strFolder = folder ? folder : "";
    if (m_strFolder.empty() || m_strFolder.back() != '/') m_strFolder += '/';

    WIN32_FIND_DATA data;
    HFIND search = FindFirstFile((m_strFolder + "*.*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    int added = 0;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!IsShownImageFile(data.cFileName)) continue;
        // An item that cannot be added ends the scan, but the files listed so far stay. `added`
        // counts accepted files alone, so positions have no gaps where entries were skipped.
        if (!AddFileItem(added, data)) break;
        ++added;
    } while (FindNextFile(search, &data));
    FindClose(search);
}

// The type is judged by the extension alone; the file is not opened. A type without a case here is
// not listed.
BOOL CFileView::IsShownImageFile(const std::string& name) const {
    if (!m_pHost) return FALSE;
    switch (ImageTypeFromExtension(GetFileExtension(name))) {
    case IMAGE_JPG: return m_pHost->GetTypeJPG() != 0;
    case IMAGE_GIF: return m_pHost->GetTypeGIF() != 0;
    case IMAGE_PNG: return m_pHost->GetTypePNG() != 0;
    case IMAGE_WEBP: return m_pHost->GetTypeWEBP() != 0;
    case IMAGE_TIFF: return m_pHost->GetTypeTIFF() != 0;
    case IMAGE_HEIF: return m_pHost->GetTypeHEIC() != 0;
    case IMAGE_AVIF: return m_pHost->GetTypeAVIF() != 0;
    case IMAGE_BMP: return m_pHost->GetTypeBMP() != 0;
    default: return FALSE;
    }
}

BOOL CFileView::AddFileItem(int position, const WIN32_FIND_DATA& entry) {
    FileItemRecord* record = nullptr;
    try {
        record = new FileItemRecord{entry.cFileName};
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = position;
    item.iSubItem = 0;
    // The control stores no text and asks OnGetDispInfo for it when needed, so the record holds
    // the name.
    item.pszText = LPSTR_TEXTCALLBACK;
    item.iImage = 0;
    // From a successful insert on, the item owns the record, and FreeItemRecords is what releases
    // it.
    item.lParam = reinterpret_cast<LPARAM>(record);
    if (m_list.InsertItem(&item) == -1) {
        delete record;  // no item owns it
        return FALSE;
    }
    return TRUE;
}

// The items keep their now dangling pointers, so DeleteAllItems has to follow before anything
// reads the item data again.
void CFileView::FreeItemRecords() {
    const int count = m_list.GetItemCount();
    for (int i = 0; i < count; ++i) delete reinterpret_cast<FileItemRecord*>(m_list.GetItemData(i));
}

void CFileView::ShowFile(const std::string& path) {
    // `path` has to live only as long as this call. Naming this view as the sender keeps the file
    // path from coming back to OnUpdate, which would scan it as a folder.
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(this, reinterpret_cast<LPARAM>(path.c_str()), nullptr);
}

int CFileView::CompareItems(LPARAM record1, LPARAM record2, LPARAM sortParam) {
    const auto* first = reinterpret_cast<const FileItemRecord*>(record1);
    const auto* second = reinterpret_cast<const FileItemRecord*>(record2);
    if (sortParam != 0) return 0;  // the name column is the only one
    return CompareNoCase(first->name.c_str(), second->name.c_str());
}

void CFileView::OnGetDispInfo(NMLVDISPINFO* info) {
    LVITEM& item = info->item;
    if (!(item.mask & LVIF_TEXT) || item.iSubItem != 0 || !item.pszText || item.cchTextMax <= 0) return;
    const auto* record = reinterpret_cast<const FileItemRecord*>(item.lParam);
    if (!record) return;
    // cchTextMax includes the terminator. With room for 5, "photo.jpg" gives min(9, 4) = 4 bytes,
    // so "phot" and a NUL are written.
    const std::size_t length = std::min(record->name.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    std::memcpy(item.pszText, record->name.data(), length);
    item.pszText[length] = '\0';
}

// The column number reaches CompareItems as its sortParam. Sorting moves the items themselves, so
// stepping and the slide show follow the new order.
void CFileView::OnColumnClick(int column) { m_list.SortItems(&CFileView::CompareItems, column); }

void CFileView::OnClick(QPoint point) {
    // A click beside the items gives a negative index, and the folder path goes out without a
    // name.
    const int hit = m_list.HitTest(point);
    const std::string name = hit >= 0 ? m_list.GetItemText(hit, 0) : std::string();
    ShowFile(m_strFolder + name);
}

void CFileView::OnReturn() {
    // Enter shows the selected file; with nothing selected there is nothing to show.
    const int selected = m_list.GetSelectedItem();
    if (selected >= 0) ShowFile(m_strFolder + m_list.GetItemText(selected, 0));
}

BOOL CFileView::StepFile(FileStep step) {
    const int count = m_list.GetItemCount();
    if (count == 0) return FALSE;
    const int selected = m_list.GetSelectedItem();
    int target = 0;
    switch (step) {
    case STEP_NEXT:
        // With 5 files and item 4 selected, the target is 5 and the range test below refuses it; a
        // step back from item 0 gives -1 and ends the same way.
        target = selected < 0 ? 0 : selected + 1;
        break;
    case STEP_PREVIOUS:
        target = selected < 0 ? 0 : selected - 1;
        break;
    case STEP_FIRST:
        target = 0;
        break;
    case STEP_LAST:
        target = count - 1;
        break;
    }
    // The ends stop the steps: no wrapping, and the item shown stays.
    if (target < 0 || target >= count) return FALSE;
    ShowItem(target);
    return TRUE;
}

void CFileView::ShowItem(int index) {
    if (index < 0 || index >= m_list.GetItemCount()) return;
    m_list.SetSelectedItem(index);
    m_list.EnsureVisible(index);
    ShowFile(m_strFolder + m_list.GetItemText(index, 0));
}

// Compares names exactly, with case, unlike the sort. The index found holds until the list is
// sorted or filled again.
int CFileView::FindItem(const std::string& name) const {
    const int count = m_list.GetItemCount();
    for (int index = 0; index < count; ++index) {
        const auto* record = reinterpret_cast<const FileItemRecord*>(m_list.GetItemData(index));
        if (record && record->name == name) return index;
    }
    return -1;
}

void CFileView::OnViewFormat(UINT id) {
    // m_nAppliedFormat is left alone, so an arrangement picked by command survives
    // ApplyDefaultFormat until the setting itself changes.
    ModifyStyle(LVS_TYPEMASK, kFormatOfCommand[id - ID_VIEW_REPORTVIEW]);
}

void CFileView::OnUpdateViewFormat(CCmdUI* ui) {
    ui->SetCheck((GetStyle() & LVS_TYPEMASK) == kFormatOfCommand[ui->m_nID - ID_VIEW_REPORTVIEW] ? 1 : 0);
}

void CFileView::ApplyDefaultFormat() {
    if (!m_pHost) return;
    // The types may have changed with the format: the hint follows them at once.
    if (m_pHint) m_pHint->Update();
    const int format = m_pHost->GetFileView();
    // Compares with the setting last applied, not with the style in use.
    if (format == m_nAppliedFormat) return;
    if (format == 1) {
        // LVS_LIST sets both bits of the type mask, so the result is the list arrangement
        // whichever one was active before.
        ModifyStyle(LVS_REPORT | LVS_NOCOLUMNHEADER, LVS_LIST);
        m_nAppliedFormat = 1;
    } else {
        ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_NOCOLUMNHEADER);
        m_nAppliedFormat = 0;
    }
}

// There is no test for a negative index; the slide show's indexes start at 0 and only step up or
// wrap to 0.
std::string CFileView::SlidePath(int index) const {
    // An index past the end names no item: the bare folder goes out and the pane empties.
    const std::string name = index < m_list.GetItemCount() ? m_list.GetItemText(index, 0) : std::string();
    return m_strFolder + name;
}

void CFileView::ShowSlide(int index) { ShowFile(SlidePath(index)); }

// With 3 slides, index 1 leads to 2, and index 2 to 0 because 2 + 1 >= 3. A count of 0 also gives
// 0.
int CFileView::NextSlideIndex() const { return m_nSlideIndex + 1 >= m_nSlideCount ? 0 : m_nSlideIndex + 1; }

// Uses the same step as NextSlide, so the file read ahead is the one shown next, unless the list
// is sorted or refilled in between.
std::string CFileView::GetNextSlidePath() const { return SlidePath(NextSlideIndex()); }

void CFileView::StartSlideShow() {
    // The count is taken once, at the start. If a shorter folder is listed during the show, the
    // later indexes pass its end and SlidePath yields the bare folder for them.
    m_nSlideCount = m_list.GetItemCount();
    if (m_nSlideCount == 0) {
        AfxMessageBox("No files to view, slide show cancelled!", MB_OK);
        if (m_pHost) m_pHost->CancelSlideShow();
    }
    m_nSlideIndex = 0;
    ShowSlide(m_nSlideIndex);
}

void CFileView::NextSlide() {
    m_nSlideIndex = NextSlideIndex();
    ShowSlide(m_nSlideIndex);
}

void CFileView::StopSlideShow() {
    m_nSlideIndex = 0;
    m_nSlideCount = 0;
}
