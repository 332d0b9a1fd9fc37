// The application and thread objects, and the names derived at start-up.
#include "module_state.h"

#include <string>
#include <vector>

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

namespace
{

constexpr UINT appTitleStringId = 0xE000;
constexpr int appTitleBufferLength = 256;

std::u16string moduleFileName(HINSTANCE instance)
{
    // Paths are not cut at any length: the buffer grows until the name fits.
    std::vector<WCHAR> buffer(260);
    for (;;) {
        const DWORD length = GetModuleFileNameW(instance, buffer.data(), buffer.size());
        // GetModuleFileNameW returns the full buffer size when it had to cut the path, so only a
        // smaller length proves that the name fitted. 260 units become 520, then 1040. A failed
        // call returns 0 and gives an empty name.
        if (length < buffer.size())
            return std::u16string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string fileNameOf(const std::u16string& path)
{
    // The colon counts as a separator as well, so "C:tool" gives "tool".
    const size_t separator = path.find_last_of(u"\\/:");
    return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

// Executables here rarely have an extension and folder names often have
// dots, so the extension is taken from the file name, never from the path.
std::u16string withoutExtension(const std::u16string& fileName)
{
    // A dot in first place starts no extension: ".tool" stays whole, while "a.b.exe" becomes
    // "a.b".
    const size_t dot = fileName.rfind(u'.');
    return dot == std::u16string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

} // namespace

CWinThread::CWinThread()
{
    AfxGetModuleState().currentThread = this;
}

CWinThread::~CWinThread()
{
    AfxModuleState& state = AfxGetModuleState();
    // Only the object still registered clears the pointer, so the end of an older one does not
    // unregister a newer one.
    if (state.currentThread == this)
        state.currentThread = nullptr;
}

BOOL CWinThread::InitInstance()
{
    // On FALSE, AfxWinMain destroys the main window if there is one and goes on to ExitInstance.
    return FALSE;
}

int CWinThread::ExitInstance()
{
    // AfxWinMain first takes a pending WM_QUIT into m_msgCur, so the code given to PostQuitMessage
    // comes out here.
    return static_cast<int>(m_msgCur.wParam);
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    AfxGetModuleState().currentApp = this;
    if (lpszAppName) {
        m_appName = lpszAppName;
        m_pszAppName = m_appName.c_str();
    }
}

CWinApp::~CWinApp()
{
    AfxModuleState& state = AfxGetModuleState();
    if (state.currentApp == this)
        state.currentApp = nullptr;
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

void CWinApp::SetCurrentHandles()
{
    const std::u16string path = moduleFileName(m_hInstance);
    const std::u16string fileName = fileNameOf(path);
    m_exeName = withoutExtension(fileName);
    // This points into m_exeName and holds only until that string changes.
    m_pszExeName = m_exeName.c_str();
    if (!m_pszAppName) {
        WCHAR title[appTitleBufferLength];
        const int length = LoadStringW(m_hInstance, appTitleStringId, title, appTitleBufferLength);
        // LoadStringW returns 0 when the string is absent, and the executable's name then serves
        // as the title.
        m_appName = length > 0 ? std::u16string(title, length) : m_exeName;
        m_pszAppName = m_appName.c_str();
    }
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    AfxModuleState& state = AfxGetModuleState();
    state.instance = hInstance;
    state.resources = hInstance;
    if (CWinApp* app = state.currentApp) {
        app->m_hInstance = hInstance;
        app->m_hPrevInstance = hPrevInstance;
        app->m_lpCmdLine = lpCmdLine;
        app->m_nCmdShow = nCmdShow;
        // This comes last because it reads m_hInstance.
        app->SetCurrentHandles();
    }
    return TRUE;
}

void AfxWinTerm() {}
