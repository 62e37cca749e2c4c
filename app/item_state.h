// The row of the result list that the list commands act on.
#pragma once

// The last selected row at the last list command; kept when a command finds no row selected (0 if
// none ever was). Touched on the user-interface thread only.
extern int selectedIndex;
