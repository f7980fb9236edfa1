// The report list and its header: one common-control message per operation.
#include "afxpriv.h"
#include "win_private.h"
#include "afxcmn.h"

// Wraps the list-view and header common controls, plus an image list. Nearly every method is one
// message sent through SEND. Arguments either travel directly in wParam and lParam, or go into an
// LVCOLUMNA or LVITEMA that is zeroed first, so fields outside the mask or left unset reach the
// control as zero. Only the GetItemText loop and the column-order fallback, which asks the header
// for its count, do more than one step. CImageList owns one handle and reaches the image-list
// functions through qownd::ComCtl().
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

static inline LRESULT SendCtrl(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ASSERT(::IsWindow(hWnd));
  return ::SendMessageA(hWnd, message, wParam, lParam);
}
// SEND only works inside members, because it reads m_hWnd, and every wrapper below goes through
// the IsWindow assertion, so calling one before Create or after the window is gone trips it in
// debug builds.
#define SEND(msg, w, l) SendCtrl(m_hWnd, (msg), (WPARAM)(w), (LPARAM)(l))

// ---------------------------------------------------------------------------
// CHeaderCtrl
// ---------------------------------------------------------------------------

int CHeaderCtrl::GetItemCount() const { return (int)SEND(HDM_GETITEMCOUNT, 0, 0); }
BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* pHeaderItem) { return (BOOL)SEND(HDM_SETITEMA, nPos, pHeaderItem); }
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const { return (BOOL)SEND(HDM_GETITEMRECT, nIndex, lpRect); }

// ---------------------------------------------------------------------------
// CListCtrl
// ---------------------------------------------------------------------------

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_LISTVIEWA, NULL, dwStyle, rect, pParentWnd, nID);
}
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  HWND hHeader = (HWND)SEND(LVM_GETHEADER, 0, 0);
  // FromHandle returns the attached object if there is one, otherwise a temporary wrapper that the
  // cast treats as a CHeaderCtrl, so callers should not keep the pointer.
  return hHeader == NULL ? NULL : (CHeaderCtrl*)CWnd::FromHandle(hHeader);
}
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMNA column;
  memset(&column, 0, sizeof(column));
  // Text and format are always sent, while width and subitem are sent only when they are not -1.
  // For example, InsertColumn(0, "Name", LVCFMT_LEFT, -1, -1) sends just LVCF_TEXT | LVCF_FMT. The
  // answer is the new column's index, or -1 from the control.
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.pszText = (LPSTR)lpszColumnHeading;
  column.fmt = nFormat;
  if (nWidth != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return (int)SEND(LVM_INSERTCOLUMNA, nCol, &column);
}
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const { return (BOOL)SEND(LVM_GETCOLUMNA, nCol, pColumn); }
int CListCtrl::GetColumnWidth(int nCol) const { return (int)SEND(LVM_GETCOLUMNWIDTH, nCol, 0); }
// The width travels in the low word of lParam, so only its low 16 bits reach the control.
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) { return (BOOL)SEND(LVM_SETCOLUMNWIDTH, nCol, MAKELPARAM(cx, 0)); }
BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount) const {
  // A negative iCount means all columns, and the header's item count is used instead. With four
  // columns, 4 is sent, and piArray must hold that many ints.
  if (iCount < 0) {
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader == NULL) return FALSE;
    iCount = pHeader->GetItemCount();
  }
  return (BOOL)SEND(LVM_GETCOLUMNORDERARRAY, iCount, piArray);
}
BOOL CListCtrl::SetColumnOrderArray(int iCount, LPINT piArray) {
  return (BOOL)SEND(LVM_SETCOLUMNORDERARRAY, iCount, piArray);
}
int CListCtrl::GetItemCount() const { return (int)SEND(LVM_GETITEMCOUNT, 0, 0); }
void CListCtrl::SetItemCountEx(int iCount, DWORD dwFlags) {
  // Flags for LVM_SETITEMCOUNT apply only to lists with LVS_OWNERDATA, so any other list must pass
  // 0.
  ASSERT((GetStyle() & LVS_OWNERDATA) != 0 || dwFlags == 0);
  SEND(LVM_SETITEMCOUNT, iCount, dwFlags);
}
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  ASSERT(lpRect != NULL);
  // LVM_GETITEMRECT reads which part of the item to measure from lpRect->left, so nCode (for
  // example LVIR_BOUNDS) is stored there before the send, and the control then fills in the whole
  // rectangle.
  lpRect->left = (LONG)nCode;
  return (BOOL)SEND(LVM_GETITEMRECT, nItem, lpRect);
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const { return (UINT)SEND(LVM_GETITEMSTATE, nItem, nMask); }
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEMA item;
  memset(&item, 0, sizeof(item));
  // Only the bits set in nMask change. A bit in the mask but clear in nState is cleared on the
  // item.
  item.stateMask = nMask;
  item.state = nState;
  return (BOOL)SEND(LVM_SETITEMSTATE, nItem, &item);
}
COLORREF CListCtrl::GetBkColor() const { return (COLORREF)SEND(LVM_GETBKCOLOR, 0, 0); }
BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) { return (BOOL)SEND(LVM_SETCOLUMNA, nCol, pColumn); }
BOOL CListCtrl::DeleteColumn(int nCol) { return (BOOL)SEND(LVM_DELETECOLUMN, nCol, 0); }
int CListCtrl::GetStringWidth(LPCTSTR lpsz) const { return (int)SEND(LVM_GETSTRINGWIDTHA, 0, lpsz); }
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  LVITEMA item;
  memset(&item, 0, sizeof(item));
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = nItem;
  item.pszText = (LPSTR)lpszItem;
  item.iImage = nImage;
  return (int)SEND(LVM_INSERTITEMA, 0, &item);
}
int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const { return (int)SEND(LVM_FINDITEMA, nStart, pFindInfo); }
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  SEND(LVM_SETIMAGELIST, nImageListType, pImageList != NULL ? pImageList->m_hImageList : NULL);
  return NULL;
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  LVITEMA item;
  memset(&item, 0, sizeof(item));
  item.mask = LVIF_TEXT;
  item.iItem = nItem;
  item.pszText = (LPSTR)lpszItem;
  return (int)SEND(LVM_INSERTITEMA, 0, &item);
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  LVITEMA item;
  memset(&item, 0, sizeof(item));
  item.iSubItem = nSubItem;
  item.pszText = (LPSTR)lpszText;
  return (BOOL)SEND(LVM_SETITEMTEXTA, nItem, &item);
}
// LVM_GETITEMTEXT answers the length copied; a full buffer may mean the text was
// cut, so the buffer grows until the text fits.
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  CString str;
  LVITEMA item;
  // The buffer starts at 256 and doubles. For a 300-character text, the first pass copies 255,
  // which equals nLen - 1, so the loop repeats at 512. It then gets 300, which is less than 511,
  // and stops. The cap at 1 << 20 ends the loop even if the text keeps filling the buffer.
  for (int nLen = 256;; nLen *= 2) {
    memset(&item, 0, sizeof(item));
    item.iSubItem = nSubItem;
    item.cchTextMax = nLen;
    item.pszText = str.GetBufferSetLength(nLen);
    int nGot = (int)SEND(LVM_GETITEMTEXTA, nItem, &item);
    if (nGot < nLen - 1 || nLen >= (1 << 20)) {
      // The length passed to ReleaseBuffer is held to at most nLen - 1, so it never runs past the
      // slot kept for the terminator.
      str.ReleaseBuffer(nGot < nLen ? nGot : nLen - 1);
      return str;
    }
  }
}
BOOL CListCtrl::DeleteAllItems() { return (BOOL)SEND(LVM_DELETEALLITEMS, 0, 0); }
BOOL CListCtrl::DeleteItem(int nItem) { return (BOOL)SEND(LVM_DELETEITEM, nItem, 0); }
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  LVITEMA item;
  memset(&item, 0, sizeof(item));
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  item.lParam = (LPARAM)dwData;
  return (BOOL)SEND(LVM_SETITEMA, 0, &item);
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEMA item;
  memset(&item, 0, sizeof(item));
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  // A failed LVM_GETITEMA also yields 0, the same as an item whose data is 0, so a 0 result alone
  // does not show that the item exists.
  if (!SEND(LVM_GETITEMA, 0, &item)) return 0;
  return (DWORD_PTR)item.lParam;
}
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  // The search flags travel in the low word of lParam, and the answer is the index found, or -1.
  return (int)SEND(LVM_GETNEXTITEM, nItem, MAKELPARAM(nFlags, 0));
}
DWORD CListCtrl::GetExtendedStyle() const { return (DWORD)SEND(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0); }
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) { return (DWORD)SEND(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle); }
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) { return (BOOL)SEND(LVM_ENSUREVISIBLE, nItem, bPartialOK); }
int CListCtrl::GetTopIndex() const { return (int)SEND(LVM_GETTOPINDEX, 0, 0); }
int CListCtrl::GetCountPerPage() const { return (int)SEND(LVM_GETCOUNTPERPAGE, 0, 0); }
BOOL CListCtrl::Update(int nItem) { return (BOOL)SEND(LVM_UPDATE, nItem, 0); }

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {
  ASSERT(FALSE); // an owner-drawn list must override DrawItem
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Only WM_DRAWITEM is taken here, and every other reflected message goes to CWnd. Setting
  // *pResult and returning TRUE tells the parent that the draw was handled.
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem((LPDRAWITEMSTRUCT)lParam);
  if (pResult != NULL) *pResult = TRUE;
  return TRUE;
}

// ---------------------------------------------------------------------------
// CImageList
// ---------------------------------------------------------------------------

CImageList::~CImageList() { DeleteImageList(); }
BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  // Any earlier handle is destroyed first, so Create can be called again on the same object
  // without leaking the old list.
  DeleteImageList();
  const qownd::CommonControls& comctl = qownd::ComCtl();
  // When the comctl table has no ImageListCreate, the handle stays NULL and Create answers FALSE.
  m_hImageList = comctl.ImageListCreate != nullptr ? comctl.ImageListCreate(cx, cy, nFlags, nInitial, nGrow) : NULL;
  return m_hImageList != NULL;
}
int CImageList::Add(HICON hIcon) {
  // Replacing at index -1 appends the icon. The answer is its new index, or -1 when no list has
  // been created.
  return m_hImageList != NULL ? qownd::ComCtl().ImageListReplaceIcon(m_hImageList, -1, hIcon) : -1;
}
int CImageList::GetImageCount() const {
  return m_hImageList != NULL ? qownd::ComCtl().ImageListGetImageCount(m_hImageList) : 0;
}
BOOL CImageList::DeleteImageList() {
  if (m_hImageList == NULL) return FALSE;
  qownd::ComCtl().ImageListDestroy(m_hImageList);
  // Resetting the handle makes a second call return FALSE without touching the control, which is
  // what lets the destructor call this after an explicit delete.
  m_hImageList = NULL;
  return TRUE;
}
