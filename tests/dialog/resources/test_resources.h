// IDs of the test resource sets beside those of the program.
#ifndef MORVANE_TEST_RESOURCES_H
#define MORVANE_TEST_RESOURCES_H

// Macros rather than constants, because the resource compiler reads these lines too; RC_INVOKED
// hides the C++ declarations below from it.
#define IDD_EXCHANGE_TEST 200
#define IDD_FONT_TEST 201
#define IDD_LIST_TEST 202

#define IDC_FONT_LABEL 1100
#define IDC_FONT_BUTTON 1101
#define IDC_SORTED_LIST 1102
#define IDC_UNSORTED_LIST 1103
// Its height is compared with that of the unsorted list, whose class the template names another
// way.
#define IDC_NAMED_LIST 1104

#ifndef RC_INVOKED
// The sets that tests/dialog/CMakeLists.txt links into the test program.
extern "C" const unsigned char wce_test_without_init_block_begin[];
extern "C" const unsigned char wce_test_without_init_block_end[];
extern "C" const unsigned char wce_test_failing_init_block_begin[];
extern "C" const unsigned char wce_test_failing_init_block_end[];
extern "C" const unsigned char wce_test_init_block_only_begin[];
extern "C" const unsigned char wce_test_init_block_only_end[];
extern "C" const unsigned char wce_test_fonts_begin[];
extern "C" const unsigned char wce_test_fonts_end[];
// The pair bounds one set's bytes, passed to ResourceSetInUse begin first; the arrays have no size
// here, so sizeof cannot measure them.
extern "C" const unsigned char wce_test_lists_begin[];
extern "C" const unsigned char wce_test_lists_end[];
extern "C" const unsigned char wce_test_unknown_control_class_begin[];
extern "C" const unsigned char wce_test_unknown_control_class_end[];
#endif

#endif
