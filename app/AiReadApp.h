// The application object: it runs the main dialog and then lets the process end.
#pragma once

#include <afxwin.h>

class CAiReadApp : public CWinApp
{
public:
    CAiReadApp();
    ~CAiReadApp() override;

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CAiReadApp theApp;
