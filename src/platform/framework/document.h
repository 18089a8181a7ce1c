// The one document that every view is attached to. It holds no data of the program's: it is the
// hub through which a view tells all the others about a change.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/command.h"

class CView;

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;  // detaches the views still attached

    void AddView(CView* view);
    void RemoveView(CView* view);
    // Attached views in the order they were attached.
    const std::vector<CView*>& GetViews() const { return m_views; }

    // Calls OnUpdate(sender, hint, hintObject) on every attached view except `sender`, at once,
    // before returning. Views attached or removed meanwhile are taken into account.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, void* hintObject = nullptr);

    // A fresh, empty document: no path. TRUE on success.
    virtual BOOL OnNewDocument();
    // Opens `path` as the document. Its content is not used; the file must be a readable
    // regular file. On failure a message names the file and the reason, and FALSE comes back.
    virtual BOOL OnOpenDocument(const std::string& path);

    const std::string& GetPathName() const { return m_strPathName; }
    // The file name of the path, or "Untitled".
    std::string GetTitle() const;

private:
    std::vector<CView*> m_views;
    std::string m_strPathName;
};

// What a view needs when it is created: the document to attach to, and (for a frame's default
// client area) the class of the view to make.
struct CCreateContext {
    CDocument* m_pCurrentDoc = nullptr;
    std::function<CView*()> m_pNewViewClass;
};
