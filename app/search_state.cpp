/*
 * Sets the idle state; sortMode 0 lies outside codes 1 to 7.
 */
#include "app/search_state.h"

bool commandBusy = false;
int sortMode = 0;
int resultsReady = 0;
