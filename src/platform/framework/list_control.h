// List control and image list.
//
// CListCtrl is one model of items shown through two Qt views that share the model and the
// selection: a ReportListView for the report arrangement (one column of rows under a header,
// the header shown unless LVS_NOCOLUMNHEADER is set) and a QListView for the list arrangement (small icons, items
// flowing top to bottom and wrapping into columns) and the icon arrangement (large icons).
// The arrangement follows the style bits exactly as the program sets them (GetStyle and
// ModifyStyle); the control starts in the icon arrangement (style 0), as a fresh list does.
//
// Items hold an image index, an item value (LPARAM) and either a text of their own or
// LPSTR_TEXTCALLBACK: then the text is asked for whenever it is needed, through the
// display-info handler, with a buffer of kItemTextMax bytes (NUL included). Nothing per item
// lives in the views: sizes are uniform, layout is batched, and items appended one by one are
// handed to the views together on the next turn of the event loop (or at once, when something
// that depends on the views is asked: HitTest, ModifyStyle, SortItems, GetItemRect).
//
// Notifications are plain handlers set by the owner:
//   display info  (LVN_GETDISPINFO)  fill pszText for the requested item
//   click         (NM_CLICK)         a left click anywhere on the items' area, with the point
//                                    in the control's own coordinates (an empty area included);
//                                    told when the button is released there, once per double click
//   column click  (LVN_COLUMNCLICK)  a click on a column heading, with the column index
//   return        (NM_RETURN)        Enter (either key) pressed while the items have the keys
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QPixmap>

#include "platform/framework/report_list_view.h"
#include "platform/types.h"

class QImage;
class QListView;
class QStackedWidget;
class QAbstractItemView;
class ListItemModel;

using LPARAM = std::intptr_t;

// List styles (the arrangement is style & LVS_TYPEMASK).
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;

// Item fields.
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;

// Image-list slots.
constexpr int LVSIL_NORMAL = 0;  // large images (icon arrangement)
constexpr int LVSIL_SMALL = 1;   // small images (report and list arrangements)

// Column alignment.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// An item's text marker: "ask the owner for the text".
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(~std::uintptr_t{0});

// Text buffer the control offers the display-info handler, NUL included.
constexpr int kItemTextMax = 260;

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    char* pszText = nullptr;  // text, LPSTR_TEXTCALLBACK, or the buffer to fill
    int cchTextMax = 0;       // capacity of pszText when filling, NUL included
    int iImage = 0;
    LPARAM lParam = 0;
};

struct NMLVDISPINFO {
    LVITEM item;  // iItem, iSubItem, lParam of the item; mask says what is wanted
};

using PFNLVCOMPARE = int (*)(LPARAM item1, LPARAM item2, LPARAM sortParam);

// An image list: equal-sized images addressed by index, with a transparent colour applied when
// images are added from a strip.
class CImageList {
public:
    // An empty list for images of cx by cy pixels; `grow` is accepted for compatibility.
    BOOL Create(int cx, int cy, int grow = 1);
    // A list cut from a horizontal strip of images `cx` pixels wide (the strip's height is the
    // images' height); pixels of colour `mask` become transparent. FALSE for an empty strip.
    BOOL Create(const QImage& strip, int cx, int grow, COLORREF mask);
    // Appends one image (scaled to the list's size when it differs); its index, or -1.
    int Add(const QPixmap& image);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // The image at `index`, or a null pixmap when out of range.
    QPixmap GetImage(int index) const;
    QSize GetImageSize() const { return m_size; }

private:
    QSize m_size;
    std::vector<QPixmap> m_images;
};

class CListCtrl : public QWidget {
    Q_OBJECT

public:
    using DispInfoHandler = std::function<void(NMLVDISPINFO* info)>;
    using ClickHandler = std::function<void(QPoint point)>;
    using ColumnClickHandler = std::function<void(int column)>;
    using ReturnHandler = std::function<void()>;

    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    // Style bits as last set; changing the arrangement bits or LVS_NOCOLUMNHEADER shows the
    // matching view at once. Other bits are kept and have no effect.
    DWORD GetStyle() const { return m_style; }
    BOOL ModifyStyle(DWORD remove, DWORD add);

    // The single column of the report arrangement: heading, LVCFMT_* alignment, width in
    // pixels. Only column 0 exists; returns 0, or -1 for any other index.
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1);

    // Attaches an image list (the caller keeps owning it and keeps it alive); returns the list
    // previously attached to that slot.
    CImageList* SetImageList(CImageList* list, int imageListType);

    // Inserts an item at `position` (clamped to the item count); `text` is copied, or
    // LPSTR_TEXTCALLBACK. Returns the item's index, or -1 on failure.
    int InsertItem(int position, const char* text, int image, LPARAM data);
    // The same with an item description (LVIF_TEXT, LVIF_IMAGE, LVIF_PARAM honoured).
    int InsertItem(const LVITEM* item);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }

    // The item's text: its own, or asked from the display-info handler with a buffer of
    // kItemTextMax bytes. Empty for an item out of range.
    std::string GetItemText(int item, int subItem) const;
    // The same into the caller's buffer of `length` bytes (NUL included); the text's length.
    int GetItemText(int item, int subItem, char* buffer, int length) const;
    LPARAM GetItemData(int item) const;
    int GetItemImage(int item) const;

    // Sorts the items with `compare` over their item values (negative: first before second);
    // equal items keep their order. Selection stays with its items.
    BOOL SortItems(PFNLVCOMPARE compare, LPARAM sortParam);

    // The item under `point` (control coordinates) in the current arrangement, or -1.
    int HitTest(QPoint point) const;
    // The item's rectangle in control coordinates (empty when it is out of range).
    QRect GetItemRect(int item) const;

    // Selection: the first selected item, or -1; select one item (others deselected).
    int GetSelectedItem() const;
    BOOL SetSelectedItem(int item);
    // Scrolls the current arrangement so that the item is shown whole; FALSE when out of range.
    BOOL EnsureVisible(int item);

    void SetDispInfoHandler(DispInfoHandler handler) { m_dispInfo = std::move(handler); }
    void SetClickHandler(ClickHandler handler) { m_click = std::move(handler); }
    void SetColumnClickHandler(ColumnClickHandler handler) { m_columnClick = std::move(handler); }
    void SetReturnHandler(ReturnHandler handler) { m_return = std::move(handler); }

    // The two views (for tests and for focus handling); the visible one is ActiveView().
    ReportListView* ReportView() const { return m_report; }
    QListView* ItemsView() const { return m_itemsView; }
    QAbstractItemView* ActiveView() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ListItemModel;
    struct Item {
        LPARAM data;
        int image;
        int ownText;  // index into m_texts, or -1 for a text asked on demand
    };

    void ApplyStyle();
    // Home (first) or End in `view`: selects the first or the last item where the view itself
    // would not; FALSE leaves the key to the view.
    bool SelectEndItem(QAbstractItemView* view, bool first);
    void PublishPendingItems() const;
    void SchedulePublish();
    QString DisplayText(int row) const;

    DWORD m_style = LVS_ICON;
    std::vector<Item> m_items;
    std::vector<std::string> m_texts;
    CImageList* m_smallImages = nullptr;
    CImageList* m_largeImages = nullptr;
    DispInfoHandler m_dispInfo;
    ClickHandler m_click;
    ColumnClickHandler m_columnClick;
    ReturnHandler m_return;
    ListItemModel* m_model = nullptr;
    QStackedWidget* m_stack = nullptr;
    ReportListView* m_report = nullptr;
    QListView* m_itemsView = nullptr;
    bool m_publishScheduled = false;
    bool m_releaseEndsDoubleClick = false;
};
