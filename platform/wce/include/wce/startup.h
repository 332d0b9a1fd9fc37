// Bringing the window core up and down. The platform's own main does this
// around WinMain; a test program does it around its tests.
#ifndef WCE_STARTUP_H
#define WCE_STARTUP_H

// Starts the display backend named by QT_QPA_PLATFORM (the desktop's by default).
void WceStartup(int* argc, char** argv);
void WceShutdown();
// Ends the process with exitCode after WceShutdown's work, as returning from main does.
[[noreturn]] void WceExit(int exitCode);

#endif
