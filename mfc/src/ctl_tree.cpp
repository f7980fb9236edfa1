// The tree view: one common-control message per operation.
#include "afxpriv.h"
#include "afxcmn.h"

#include <string.h>
#include <vector>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

// ---------------------------------------------------------------------------
// CTreeCtrl
// ---------------------------------------------------------------------------

static inline LRESULT SendCtrl(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Each message wrapper below goes through this function, so a call on a CTreeCtrl whose window
  // is not yet created or already gone stops at this assertion in debug builds.
  ASSERT(::IsWindow(hWnd));
  // The ANSI send matches the A-suffixed messages and structures used throughout this file, so
  // item text crosses the boundary as narrow strings.
  return ::SendMessageA(hWnd, message, wParam, lParam);
}
// Uses m_hWnd, so it only works inside CTreeCtrl members; both arguments are cast to the message
// parameter types, so handles, pointers and integers pass through unchanged.
#define SEND(msg, w, l) SendCtrl(m_hWnd, (msg), (WPARAM)(w), (LPARAM)(l))

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The class name is the ANSI tree-view class; style, placement, parent and control ID are
  // handled by CWnd::Create.
  return CWnd::Create(WC_TREEVIEWA, NULL, dwStyle, rect, pParentWnd, nID);
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  // A NULL list is sent as a NULL handle, which detaches the list of that type from the control.
  SEND(TVM_SETIMAGELIST, nImageListType, pImageList != NULL ? pImageList->m_hImageList : NULL);
  return NULL;
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
  return (HTREEITEM)SEND(TVM_INSERTITEMA, 0, lpInsertStruct);
}
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCTA tvis;
  // Zeroing first makes every field outside nMask 0; the control reads only the fields whose bits
  // are set in nMask.
  memset(&tvis, 0, sizeof(tvis));
  tvis.hParent = hParent;
  tvis.hInsertAfter = hInsertAfter;
  tvis.item.mask = nMask;
  // The cast only drops const to fit the structure's field; insertion reads the text and does not
  // write to it.
  tvis.item.pszText = (LPSTR)lpszItem;
  tvis.item.iImage = nImage;
  tvis.item.iSelectedImage = nSelectedImage;
  tvis.item.state = nState;
  tvis.item.stateMask = nStateMask;
  tvis.item.lParam = lParam;
  return InsertItem(&tvis);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  // Only TVIF_TEXT is set, so the control ignores the zero image, state and lParam arguments.
  return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) { return (BOOL)SEND(TVM_DELETEITEM, 0, hItem); }
// Passing TVI_ROOT as the item deletes every item in the tree.
BOOL CTreeCtrl::DeleteAllItems() { return (BOOL)SEND(TVM_DELETEITEM, 0, TVI_ROOT); }
UINT CTreeCtrl::GetCount() const { return (UINT)SEND(TVM_GETCOUNT, 0, 0); }

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const { return (BOOL)SEND(TVM_GETITEMA, 0, pItem); }
BOOL CTreeCtrl::SetItem(TVITEM* pItem) { return (BOOL)SEND(TVM_SETITEMA, 0, pItem); }
BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
  TVITEMA item;
  // Same pattern as InsertItem: hItem names the target, nMask chooses which of the other fields
  // are applied, and the rest stay zero.
  memset(&item, 0, sizeof(item));
  item.hItem = hItem;
  item.mask = nMask;
  item.pszText = (LPSTR)lpszItem;
  item.iImage = nImage;
  item.iSelectedImage = nSelectedImage;
  item.state = nState;
  item.stateMask = nStateMask;
  item.lParam = lParam;
  return SetItem(&item);
}
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  // The control copies at most cchTextMax - 1 characters: grow until the text fits.
  for (int size = 256;; size *= 2) {
    std::vector<char> buf((size_t)size, '\0');
    TVITEMA item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = TVIF_TEXT;
    item.pszText = &buf[0];
    item.cchTextMax = size;
    // A failed lookup returns an empty string, the same result as an item with no text.
    if (!GetItem(&item)) return CString();
    // The control may answer with a pointer to its own copy instead of filling the buffer.
    if (item.pszText != &buf[0]) return CString(item.pszText);
    // A text of size - 1 characters fills the buffer exactly and may have been cut, so the loop
    // doubles the size and asks again. For 300 characters: at 256 the control copies 255, strlen
    // is 255 and not below 255, so it retries; at 512 strlen is 300, below 511, and the text
    // returns. Once size reaches 1 << 20, the result is returned as it is.
    if ((int)strlen(&buf[0]) < size - 1 || size >= (1 << 20)) return CString(&buf[0]);
  }
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TVITEMA item;
  memset(&item, 0, sizeof(item));
  item.hItem = hItem;
  item.mask = TVIF_PARAM;
  // A failed GetItem returns 0, which cannot be told apart from an item whose data is 0.
  return GetItem(&item) ? (DWORD_PTR)item.lParam : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  return SetItem(hItem, TVIF_PARAM, NULL, 0, 0, 0, 0, (LPARAM)dwData);
}
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  // The item goes in wParam and the mask in lParam; only the bits set in nStateMask are reported.
  return (UINT)SEND(TVM_GETITEMSTATE, hItem, nStateMask);
}
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  // Only the state bits named in nStateMask change; the item's other state bits keep their values.
  return SetItem(hItem, TVIF_STATE, NULL, 0, 0, nState, nStateMask, 0);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  TVITEMA item;
  memset(&item, 0, sizeof(item));
  item.hItem = hItem;
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  // On failure, nImage and nSelectedImage are left untouched.
  if (!GetItem(&item)) return FALSE;
  nImage = item.iImage;
  nSelectedImage = item.iSelectedImage;
  return TRUE;
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  TVITEMA item;
  memset(&item, 0, sizeof(item));
  item.hItem = hItem;
  item.mask = TVIF_CHILDREN;
  // Any nonzero cChildren counts, including the callback value that leaves the answer to the
  // parent window.
  return GetItem(&item) && item.cChildren != 0;
}
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
  ASSERT(lpRect != NULL);
  // The message takes the item's handle in the rectangle it fills.
  *(HTREEITEM*)lpRect = hItem;
  // With bTextOnly TRUE the rectangle covers only the label; with FALSE it covers the whole row.
  return (BOOL)SEND(TVM_GETITEMRECT, bTextOnly, lpRect);
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  // The relation code goes in wParam and the starting item in lParam; NULL comes back when no item
  // has that relation.
  return (HTREEITEM)SEND(TVM_GETNEXTITEM, nCode, hItem);
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
// Root, caret and first-visible do not depend on a starting item, so NULL is passed as the item.
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(NULL, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(NULL, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(NULL, TVGN_FIRSTVISIBLE); }

// TVGN_CARET makes hItem the selected item, the one GetSelectedItem then returns.
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return (BOOL)SEND(TVM_SELECTITEM, TVGN_CARET, hItem); }
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) { return (BOOL)SEND(TVM_EXPAND, nCode, hItem); }
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) { return (BOOL)SEND(TVM_ENSUREVISIBLE, 0, hItem); }
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TVHITTESTINFO info;
  memset(&info, 0, sizeof(info));
  info.pt = pt;
  HTREEITEM h = (HTREEITEM)SEND(TVM_HITTEST, 0, &info);
  // pFlags may be NULL; the control sets the flags to describe where pt fell, even when no item
  // was hit and NULL is returned.
  if (pFlags != NULL) *pFlags = info.flags;
  return h;
}
