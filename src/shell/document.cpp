/*
 * Passes a new-document request straight to CDocument and returns its result unchanged.
 */
#include "shell/document.h"

BOOL CQuillane32Doc::OnNewDocument() { return CDocument::OnNewDocument(); }
