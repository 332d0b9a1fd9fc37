/*
 * Gives every accessor here the same function-local state object, so a handle set through
 * AfxSetResourceHandle is what AfxGetResourceHandle returns next, while the instance handle stays
 * unchanged.
 */
#include "module_state.h"

AfxModuleState& AfxGetModuleState()
{
    static AfxModuleState state;
    return state;
}

CWinApp* AfxGetApp()
{
    return AfxGetModuleState().currentApp;
}

CWinThread* AfxGetThread()
{
    return AfxGetModuleState().currentThread;
}

HINSTANCE AfxGetInstanceHandle()
{
    return AfxGetModuleState().instance;
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetModuleState().resources;
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    AfxGetModuleState().resources = hInstResource;
}
