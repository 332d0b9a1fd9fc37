// IDs of the test resource sets beside those of the program.
#ifndef MORVANE_TEST_RESOURCES_H
#define MORVANE_TEST_RESOURCES_H

#define IDD_EXCHANGE_TEST 200

#endif
