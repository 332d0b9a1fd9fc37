// IDs of the test resource sets beside those of the program.
#ifndef MORVANE_TEST_RESOURCES_H
#define MORVANE_TEST_RESOURCES_H

#define IDD_EXCHANGE_TEST 200
#define IDD_FONT_TEST 201

#define IDC_FONT_LABEL 1100
#define IDC_FONT_BUTTON 1101

#endif
