// Records every update broadcast that reaches it: it is attached to the document like a pane.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/view.h"

class UpdateSpy : public CView {
public:
    void OnUpdate(CView* sender, LPARAM hint, void*) override {
        senders.push_back(sender);
        paths.push_back(hint ? std::string(reinterpret_cast<const char*>(hint)) : std::string("<0>"));
    }
    std::vector<CView*> senders;
    std::vector<std::string> paths;
};
