// The standard controls: one Win32 message per operation. Owner-drawn list and
// combo boxes and buttons receive their drawing messages back from the parent.
#include "afxpriv.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

static inline LRESULT SendCtrl(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The SEND wrappers all come through here, so calling one before the control exists or after it
  // is destroyed trips this check in debug builds.
  ASSERT(::IsWindow(hWnd));
  return ::SendMessageA(hWnd, message, wParam, lParam);
}
// Uses the member m_hWnd, so SEND works only inside member functions of a window class. Arguments
// are cast to WPARAM and LPARAM, so pointers and handles pass directly.
#define SEND(msg, w, l) SendCtrl(m_hWnd, (msg), (WPARAM)(w), (LPARAM)(l))

// ---------------------------------------------------------------------------
// CStatic
// ---------------------------------------------------------------------------

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Creates a window of the system STATIC class. The other Create methods below differ only in the
  // class name and the initial text.
  return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}
// Shows the icon (SS_ICON); the previous icon.
HICON CStatic::SetIcon(HICON hIcon) { return (HICON)SEND(STM_SETICON, hIcon, 0); }
// Returns the icon handle currently shown, or NULL when the control has none.
HICON CStatic::GetIcon() const { return (HICON)SEND(STM_GETICON, 0, 0); }
// Shows the bitmap (SS_BITMAP); the previous bitmap.
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SEND(STM_SETIMAGE, IMAGE_BITMAP, hBitmap); }
// Reports only an image that was set as IMAGE_BITMAP.
HBITMAP CStatic::GetBitmap() const { return (HBITMAP)SEND(STM_GETIMAGE, IMAGE_BITMAP, 0); }

// ---------------------------------------------------------------------------
// CButton
// ---------------------------------------------------------------------------

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
int CButton::GetCheck() const { return (int)SEND(BM_GETCHECK, 0, 0); }
// nCheck takes the same BST_ values that GetCheck returns.
void CButton::SetCheck(int nCheck) { SEND(BM_SETCHECK, nCheck, 0); }
// Check, push and focus state bits.
UINT CButton::GetState() const { return (UINT)SEND(BM_GETSTATE, 0, 0); }
// Highlighting gives the pushed-in look and does not change the check state.
void CButton::SetState(BOOL bHighlight) { SEND(BM_SETSTATE, bHighlight, 0); }
// The BS_ style of the button.
UINT CButton::GetButtonStyle() const { return (UINT)::GetWindowLongA(m_hWnd, GWL_STYLE) & 0xFFFF; }
// bRedraw goes in lParam; with FALSE, the new style shows only at the next repaint.
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SEND(BM_SETSTYLE, nStyle, bRedraw); }
// BM_SETIMAGE returns the image that was shown before.
HICON CButton::SetIcon(HICON hIcon) { return (HICON)SEND(BM_SETIMAGE, IMAGE_ICON, hIcon); }
HBITMAP CButton::SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SEND(BM_SETIMAGE, IMAGE_BITMAP, hBitmap); }

void CButton::DrawItem(LPDRAWITEMSTRUCT) {
  ASSERT(FALSE); // an owner-drawn button must override DrawItem
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Handles only the WM_DRAWITEM that the parent passes back. The button draws itself and reports
  // TRUE, the reply a WM_DRAWITEM handler gives.
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem((LPDRAWITEMSTRUCT)lParam);
  // pResult may be NULL, and the message still counts as handled.
  if (pResult != NULL) *pResult = TRUE;
  return TRUE;
}

// ---------------------------------------------------------------------------
// CEdit
// ---------------------------------------------------------------------------

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("EDIT", NULL, dwStyle, rect, pParentWnd, nID);
}
// Selects characters nStartChar up to nEndChar (-1: to the end).
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  // A start of -1 removes the selection. The caret is scrolled into view unless bNoScroll is set.
  SEND(EM_SETSEL, nStartChar, nEndChar);
  if (!bNoScroll) SEND(EM_SCROLLCARET, 0, 0);
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // The short casts turn 0xFFFF back into -1, so MAKELONG(0, 0xFFFF) selects from 0 to the end.
  SetSel((short)LOWORD(dwSelection), (short)HIWORD(dwSelection), bNoScroll);
}
// Start in the low word, end in the high word.
DWORD CEdit::GetSel() const { return (DWORD)SEND(EM_GETSEL, 0, 0); }
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD dwStart = 0, dwEnd = 0;
  // Passing pointers makes EM_GETSEL store full 32-bit positions, whereas the packed return of the
  // other overload holds only 16 bits for each.
  SEND(EM_GETSEL, &dwStart, &dwEnd);
  nStartChar = (int)dwStart;
  nEndChar = (int)dwEnd;
}
// bCanUndo goes in wParam; with TRUE, the replacement can be undone.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) { SEND(EM_REPLACESEL, bCanUndo, lpszNewText); }
// At most nChars characters (0: the system's maximum).
void CEdit::LimitText(int nChars) { SEND(EM_LIMITTEXT, nChars, 0); }
// Sets the same limit as LimitText, and GetLimitText reads it back.
void CEdit::SetLimitText(UINT nMax) { SEND(EM_SETLIMITTEXT, nMax, 0); }
UINT CEdit::GetLimitText() const { return (UINT)SEND(EM_GETLIMITTEXT, 0, 0); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return (BOOL)SEND(EM_SETREADONLY, bReadOnly, 0); }
int CEdit::GetLineCount() const { return (int)SEND(EM_GETLINECOUNT, 0, 0); }
// The character index where line nLine starts (-1: the caret's line).
int CEdit::LineIndex(int nLine) const { return (int)SEND(EM_LINEINDEX, nLine, 0); }
// The length of the line holding character nLine (-1: the selection's lines).
int CEdit::LineLength(int nLine) const { return (int)SEND(EM_LINELENGTH, nLine, 0); }
// Copies line nIndex (not NUL-terminated); the first WORD of lpszBuffer gives its size.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const { return (int)SEND(EM_GETLINE, nIndex, lpszBuffer); }
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
  // The buffer must at least hold the size WORD that EM_GETLINE reads.
  ASSERT(nMaxLength >= (int)sizeof(WORD));
  *(LPWORD)lpszBuffer = (WORD)nMaxLength;
  // EM_GETLINE reads the capacity from the first WORD and then overwrites that WORD with text. It
  // returns the number of characters copied and adds no terminator. For example, nMaxLength 80 on
  // a 10-character line returns 10.
  return (int)SEND(EM_GETLINE, nIndex, lpszBuffer);
}
BOOL CEdit::GetModify() const { return (BOOL)SEND(EM_GETMODIFY, 0, 0); }
// This is the flag that GetModify reports, so SetModify(FALSE) after saving marks the text as
// unchanged.
void CEdit::SetModify(BOOL bModified) { SEND(EM_SETMODIFY, bModified, 0); }
void CEdit::Clear() { SEND(WM_CLEAR, 0, 0); }
void CEdit::Copy() { SEND(WM_COPY, 0, 0); }
void CEdit::Cut() { SEND(WM_CUT, 0, 0); }
void CEdit::Paste() { SEND(WM_PASTE, 0, 0); }
BOOL CEdit::Undo() { return (BOOL)SEND(EM_UNDO, 0, 0); }

namespace {

// The owner-draw messages that a list box or combo box gets back from its
// parent: drawn, measured, compared and freed by the control's own virtuals.
template <class Control>
bool ReflectOwnerDraw(Control* control, UINT message, LPARAM lParam, LRESULT* pResult) {
  // TRUE is the reply for draw, measure and delete; only compare returns the handler's own
  // ordering value.
  LRESULT result = TRUE;
  switch (message) {
    case WM_DRAWITEM:
      control->DrawItem((LPDRAWITEMSTRUCT)lParam);
      break;
    case WM_MEASUREITEM:
      control->MeasureItem((LPMEASUREITEMSTRUCT)lParam);
      break;
    case WM_COMPAREITEM:
      result = control->CompareItem((LPCOMPAREITEMSTRUCT)lParam);
      break;
    case WM_DELETEITEM:
      control->DeleteItem((LPDELETEITEMSTRUCT)lParam);
      break;
    default:
      // Other messages return false, so the caller hands them on to CWnd::OnChildNotify.
      return false;
  }
  if (pResult != NULL) *pResult = result;
  return true;
}

} // namespace

// ---------------------------------------------------------------------------
// CListBox
// ---------------------------------------------------------------------------

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("LISTBOX", NULL, dwStyle, rect, pParentWnd, nID);
}
// The index of the new item (sorted lists put it in order), LB_ERR/LB_ERRSPACE on failure.
int CListBox::AddString(LPCTSTR lpszItem) { return (int)SEND(LB_ADDSTRING, 0, lpszItem); }
// nIndex -1 appends. Unlike AddString, no sorting is applied even in a sorted list.
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) { return (int)SEND(LB_INSERTSTRING, nIndex, lpszItem); }
// The number of items left.
int CListBox::DeleteString(UINT nIndex) { return (int)SEND(LB_DELETESTRING, nIndex, 0); }
void CListBox::ResetContent() { SEND(LB_RESETCONTENT, 0, 0); }
int CListBox::GetCount() const { return (int)SEND(LB_GETCOUNT, 0, 0); }
// Single-selection lists only; LB_ERR when nothing is selected.
int CListBox::GetCurSel() const { return (int)SEND(LB_GETCURSEL, 0, 0); }
// -1 clears the selection. This call is meant for single-selection lists only.
int CListBox::SetCurSel(int nSelect) { return (int)SEND(LB_SETCURSEL, nSelect, 0); }
// Multiple-selection lists.
int CListBox::GetSel(int nIndex) const { return (int)SEND(LB_GETSEL, nIndex, 0); }
// bSelect goes in wParam and the index in lParam, the reverse of most calls here. Index -1 applies
// to every item.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return (int)SEND(LB_SETSEL, bSelect, nIndex); }
int CListBox::GetSelCount() const { return (int)SEND(LB_GETSELCOUNT, 0, 0); }
// Fills rgIndex with at most nMaxItems selected indexes and returns how many were written.
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const { return (int)SEND(LB_GETSELITEMS, nMaxItems, rgIndex); }
// lpszBuffer must hold GetTextLen(nIndex) + 1 characters.
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const { return (int)SEND(LB_GETTEXT, nIndex, lpszBuffer); }
void CListBox::GetText(int nIndex, CString& rString) const {
  // The length is read first, so the buffer gets exactly nLen characters plus the terminator. For
  // an item "Apple", nLen is 5.
  int nLen = GetTextLen(nIndex);
  // An invalid index yields LB_ERR. The string is then emptied instead of sizing a buffer from -1.
  if (nLen == LB_ERR) {
    rString.Empty();
    return;
  }
  SEND(LB_GETTEXT, nIndex, rString.GetBufferSetLength(nLen));
  // ReleaseBuffer recomputes the length from the terminator that LB_GETTEXT wrote.
  rString.ReleaseBuffer();
}
int CListBox::GetTextLen(int nIndex) const { return (int)SEND(LB_GETTEXTLEN, nIndex, 0); }
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) { return (int)SEND(LB_SETITEMDATA, nIndex, dwItemData); }
DWORD_PTR CListBox::GetItemData(int nIndex) const { return (DWORD_PTR)SEND(LB_GETITEMDATA, nIndex, 0); }
// The pointer goes into the same per-item slot as SetItemData, so the two share one value.
int CListBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
void* CListBox::GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
// Prefix search (case-insensitive) after nStartAfter (-1: from the top).
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
  // Returns the index of the first match or LB_ERR. The search wraps to the top after the last
  // item.
  return (int)SEND(LB_FINDSTRING, nStartAfter, lpszItem);
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  // Matches the whole string, still ignoring case.
  return (int)SEND(LB_FINDSTRINGEXACT, nIndexStart, lpszFind);
}
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
  // Searches like FindString and also selects the match.
  return (int)SEND(LB_SELECTSTRING, nStartAfter, lpszItem);
}
void CListBox::SetHorizontalExtent(int cxExtent) { SEND(LB_SETHORIZONTALEXTENT, cxExtent, 0); }
int CListBox::GetHorizontalExtent() const { return (int)SEND(LB_GETHORIZONTALEXTENT, 0, 0); }
int CListBox::GetTopIndex() const { return (int)SEND(LB_GETTOPINDEX, 0, 0); }
int CListBox::SetTopIndex(int nIndex) { return (int)SEND(LB_SETTOPINDEX, nIndex, 0); }
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const { return (int)SEND(LB_GETITEMRECT, nIndex, lpRect); }
int CListBox::GetItemHeight(int nIndex) const { return (int)SEND(LB_GETITEMHEIGHT, nIndex, 0); }
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  // The height is packed into the low word of lParam. nIndex matters only for variable-height
  // owner-drawn lists.
  return (int)SEND(LB_SETITEMHEIGHT, nIndex, MAKELONG(cyItemHeight, 0));
}
int CListBox::GetCaretIndex() const { return (int)SEND(LB_GETCARETINDEX, 0, 0); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
  // bScroll goes in the low word. FALSE scrolls until the item is fully visible, and TRUE until it
  // is partly visible.
  return (int)SEND(LB_SETCARETINDEX, nIndex, MAKELONG(bScroll, 0));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
  // The point is packed as 16-bit coordinates. The reply carries the item index in the low word
  // and an outside flag in the high word. For example, 0x00010003 gives item 3 with bOutside TRUE.
  DWORD dw = (DWORD)SEND(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
  bOutside = HIWORD(dw) != 0;
  return LOWORD(dw);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {
  ASSERT(FALSE); // an owner-drawn list box must override DrawItem
}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {
  ASSERT(FALSE); // LBS_OWNERDRAWVARIABLE needs MeasureItem
}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) {
  ASSERT(FALSE); // a sorted owner-drawn list box without strings needs CompareItem
  return 0;
}
// Empty by default, so lists whose items own no data need no override.
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Owner-draw messages are taken here first, and anything else goes to CWnd.
  if (ReflectOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
// CComboBox
// ---------------------------------------------------------------------------

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("COMBOBOX", NULL, dwStyle, rect, pParentWnd, nID);
}
// Follows the list box conventions: the new index, or CB_ERR or CB_ERRSPACE on failure.
int CComboBox::AddString(LPCTSTR lpszString) { return (int)SEND(CB_ADDSTRING, 0, lpszString); }
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) { return (int)SEND(CB_INSERTSTRING, nIndex, lpszString); }
int CComboBox::DeleteString(UINT nIndex) { return (int)SEND(CB_DELETESTRING, nIndex, 0); }
void CComboBox::ResetContent() { SEND(CB_RESETCONTENT, 0, 0); }
int CComboBox::GetCount() const { return (int)SEND(CB_GETCOUNT, 0, 0); }
// CB_ERR when nothing is selected.
int CComboBox::GetCurSel() const { return (int)SEND(CB_GETCURSEL, 0, 0); }
int CComboBox::SetCurSel(int nSelect) { return (int)SEND(CB_SETCURSEL, nSelect, 0); }
// lpszText must hold GetLBTextLen(nIndex) + 1 characters.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const { return (int)SEND(CB_GETLBTEXT, nIndex, lpszText); }
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  // Sized from GetLBTextLen in the same way as CListBox::GetText, so an invalid index gives an
  // empty string.
  int nLen = GetLBTextLen(nIndex);
  if (nLen == CB_ERR) {
    rString.Empty();
    return;
  }
  SEND(CB_GETLBTEXT, nIndex, rString.GetBufferSetLength(nLen));
  rString.ReleaseBuffer();
}
int CComboBox::GetLBTextLen(int nIndex) const { return (int)SEND(CB_GETLBTEXTLEN, nIndex, 0); }
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) { return (int)SEND(CB_SETITEMDATA, nIndex, dwItemData); }
DWORD_PTR CComboBox::GetItemData(int nIndex) const { return (DWORD_PTR)SEND(CB_GETITEMDATA, nIndex, 0); }
int CComboBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
void* CComboBox::GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
  return (int)SEND(CB_FINDSTRING, nStartAfter, lpszString);
}
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return (int)SEND(CB_FINDSTRINGEXACT, nIndexStart, lpszFind);
}
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
  return (int)SEND(CB_SELECTSTRING, nStartAfter, lpszString);
}
// Selection in the edit field; -1 as start removes it.
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
  // The start goes in the low word of lParam and the end in the high word. An end of -1 selects to
  // the end of the text.
  return (BOOL)SEND(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar));
}
// Packed the same way, with the start in the low word and the end in the high word.
DWORD CComboBox::GetEditSel() const { return (DWORD)SEND(CB_GETEDITSEL, 0, 0); }
// Limits the edit field; 0 means the system's maximum.
BOOL CComboBox::LimitText(int nMaxChars) { return (BOOL)SEND(CB_LIMITTEXT, nMaxChars, 0); }
// Only combo boxes with a drop-down list react.
void CComboBox::ShowDropDown(BOOL bShowIt) { SEND(CB_SHOWDROPDOWN, bShowIt, 0); }
BOOL CComboBox::GetDroppedState() const { return (BOOL)SEND(CB_GETDROPPEDSTATE, 0, 0); }
// Sets the minimum width of the list part in pixels and returns the new width or CB_ERR.
int CComboBox::SetDroppedWidth(UINT nWidth) { return (int)SEND(CB_SETDROPPEDWIDTH, nWidth, 0); }
void CComboBox::SetHorizontalExtent(UINT nExtent) { SEND(CB_SETHORIZONTALEXTENT, nExtent, 0); }
int CComboBox::GetTopIndex() const { return (int)SEND(CB_GETTOPINDEX, 0, 0); }
int CComboBox::SetTopIndex(int nIndex) { return (int)SEND(CB_SETTOPINDEX, nIndex, 0); }
int CComboBox::GetItemHeight(int nIndex) const { return (int)SEND(CB_GETITEMHEIGHT, nIndex, 0); }
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  return (int)SEND(CB_SETITEMHEIGHT, nIndex, MAKELONG(cyItemHeight, 0));
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {
  ASSERT(FALSE); // an owner-drawn combo box must override DrawItem
}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {
  ASSERT(FALSE); // CBS_OWNERDRAWVARIABLE needs MeasureItem
}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) {
  ASSERT(FALSE);
  return 0;
}
// Empty by default, as for the list box.
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (ReflectOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
// CScrollBar
// ---------------------------------------------------------------------------

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SCROLLBAR", NULL, dwStyle, rect, pParentWnd, nID);
}
// SB_CTL makes each call act on this scroll bar control itself rather than on a window's built-in
// bars.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
  ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
  ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  // cbSize is filled in here, so callers need only set fMask and the values.
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
  return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  // fMask is taken from nMask and overwrites what the caller put there. The chosen fields are
  // filled on return.
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
