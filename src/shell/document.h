// The program's document: holds nothing; all panes are attached to it so that each can tell
// the others what it shows.
#pragma once

#include "platform/framework/document.h"

class CQuillane32Doc : public CDocument {
public:
    BOOL OnNewDocument() override;
};
