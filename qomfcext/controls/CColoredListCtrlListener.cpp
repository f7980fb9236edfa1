/*
 * Gives the listener's order-change notice an empty default body.
 */
#include <afxwin.h>

#include "CColoredListCtrlListener.h"

void CColoredListCtrlListener::ColoredListCtrlOrderChanged() {}
