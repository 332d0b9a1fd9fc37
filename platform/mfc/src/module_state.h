// The framework's per-process state, made on first use so that it does not
// depend on the order in which static objects are built.
#pragma once

#include <afxwin.h>

#include <unordered_map>

struct AfxModuleState {
    CWinApp* currentApp = nullptr;
    CWinThread* currentThread = nullptr;
    HINSTANCE instance = nullptr;
    HINSTANCE resources = nullptr;
    // The dialog whose control notifications are dropped while it exchanges data.
    HWND lockoutNotifyWindow = nullptr;
    std::unordered_map<HWND, CWnd*> permanentMap;
};

AfxModuleState& AfxGetModuleState();
