// Resource and control IDs shared by the resource script and the dialog code.
#ifndef MORVANE_RESOURCE_H
#define MORVANE_RESOURCE_H

#define IDD_MAIN_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_SLOT 1000
#define IDC_TOTAL_CHANNELS 1001
#define IDC_CHANNEL 1002
#define IDC_AI_VALUE 1003
#define IDC_READ_AI 1004
#define IDC_READ_AI_ALL 1005

#endif
