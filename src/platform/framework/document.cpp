#include "platform/framework/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/framework/view.h"
#include "platform/kernel/message_box.h"

CDocument::~CDocument() {
    for (CView* view : m_views) view->m_pDocument = nullptr;
}

void CDocument::AddView(CView* view) {
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    if (view->m_pDocument && view->m_pDocument != this) view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, void* hintObject) {
    // A copy, so that a view that attaches or detaches views meanwhile cannot upset the walk;
    // a view detached meanwhile is skipped.
    const std::vector<CView*> views = m_views;
    for (CView* view : views) {
        if (view == sender) continue;
        if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) continue;
        view->OnUpdate(sender, hint, hintObject);
    }
}

BOOL CDocument::OnNewDocument() {
    m_strPathName.clear();
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const std::string& path) {
    // The content is never read; the file only has to be a regular file that can be read.
    // O_NONBLOCK: a FIFO given as the document must not hang the program.
    int error = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
    } else {
        struct stat info {};
        if (::fstat(fd, &info) != 0) error = errno;
        else if (S_ISDIR(info.st_mode)) error = EISDIR;
        else if (!S_ISREG(info.st_mode)) error = EINVAL;
        ::close(fd);
    }
    if (error != 0) {
        std::string text = "Cannot open \"" + path + "\": ";
        text += error == EINVAL ? "not a regular file" : std::strerror(error);
        text += ".";
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    m_strPathName = path;
    return TRUE;
}

std::string CDocument::GetTitle() const {
    if (m_strPathName.empty()) return "Untitled";
    std::string::size_type slash = m_strPathName.find_last_of('/');
    return slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1);
}
