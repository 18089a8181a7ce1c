// What screen readers are told about the report arrangement: a list whose children are its
// rows, each with its text, place on screen and selected / focused state. Item interfaces are
// made only for the rows assistive technology asks about, and dropped when rows go away.
#pragma once

class ReportListView;
class QAccessibleEvent;
class QItemSelection;
class QModelIndex;

// Makes every ReportListView answer with the interface below; cheap, and done once.
void InstallReportListAccessible();

// Announces the current row (when the view has the focus) and changes of the selection. Both
// do nothing unless assistive technology is listening.
void AnnounceReportListCurrent(ReportListView* view, const QModelIndex& current);
void AnnounceReportListSelection(ReportListView* view, const QItemSelection& selected, const QItemSelection& deselected);

// Hands the announcements to `listener` in place of the platform's bridge (which Qt feeds only
// while a screen reader is attached), or back to the bridge with nullptr. Returns the previous.
using ReportListListener = void (*)(QAccessibleEvent*);
ReportListListener SetReportListListener(ReportListListener listener);
