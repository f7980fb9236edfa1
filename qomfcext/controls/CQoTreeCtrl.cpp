/*
 * Shows a tree of CQoTreeNode objects in a tree view. SetTree inserts one item per node, storing
 * the node pointer as item data and the item handle in the node, and NodeOf accepts a pointer only
 * while both sides still point to each other. Nodes report their edits through NodeModified, which
 * adds or removes child items to match the node's children and then rewrites the item's text,
 * image and child count. Reflected notifications go to the nodes: expanding asks whether a node
 * may collapse, selection changes go to the selected node, and a right click first selects the
 * item under the point recorded by OnRButtonDown.
 */
#include "CQoTreeCtrl.h"

#include <vector>

IMPLEMENT_DYNAMIC(CQoTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CQoTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemexpanding)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, OnItemexpanded)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRclick)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelchanged)
    ON_NOTIFY_REFLECT(TVN_SELCHANGING, OnSelchanging)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
// Item texts go through a buffer of this size.
const int kTextBuffer = 512;
} // namespace

CQoTreeCtrl::CQoTreeCtrl() : m_ptRButton(0, 0) {}
CQoTreeCtrl::~CQoTreeCtrl() {}

// Texts of 512 characters or more are cut to 511, so that they fit the 512-character buffer with
// their terminator; a 600-character text keeps its first 511.
CString CQoTreeCtrl::ItemText(const CQoTreeNode* pNode)
{
    const CString& text = pNode->GetTreeNodeText();
    return text.GetLength() < kTextBuffer ? text : text.Left(kTextBuffer - 1);
}

// The item data alone is not believed: the node must also name this item as its own. An item whose
// node has cleared or changed its handle gives NULL, and so does item data 0, which is what
// DetachItems leaves.
CQoTreeNode* CQoTreeCtrl::NodeOf(HTREEITEM hItem) const
{
    if (hItem == NULL || GetSafeHwnd() == NULL)
        return NULL;
    CQoTreeNode* pNode = reinterpret_cast<CQoTreeNode*>(GetItemData(hItem));
    return pNode != NULL && pNode->GetTreeItem() == hItem ? pNode : NULL;
}

// Clears the item data of the item and of every descendant, depth first, so that NodeOf finds no
// node for these items afterwards.
void CQoTreeCtrl::DetachItems(HTREEITEM hItem)
{
    for (HTREEITEM h = GetChildItem(hItem); h != NULL; h = GetNextSiblingItem(h))
        DetachItems(h);
    SetItemData(hItem, 0);
}

// Old items are detached before DeleteAllItems, so the deletion notifications find no node of the
// previous tree. The control is stored on the root only after the items exist; Refresh then opens
// the nodes that may not collapse, and the root item is selected.
void CQoTreeCtrl::SetTree(CQoTreeNode* pRoot)
{
    if (pRoot == NULL || GetSafeHwnd() == NULL)
        return;
    for (HTREEITEM h = GetRootItem(); h != NULL; h = GetNextSiblingItem(h))
        DetachItems(h);
    DeleteAllItems();
    InsertTree(TVI_ROOT, TVI_LAST, pRoot);
    pRoot->SetTreeCtrl(this);
    Refresh(pRoot->GetTreeItem());
    SelectRoot();
}

// Inserts the node and then, recursively, each of its children at the end of its parent. The node
// is given its handle even when the insertion fails and the handle is NULL; in that case none of
// its children are inserted.
HTREEITEM CQoTreeCtrl::InsertTree(HTREEITEM hParent, HTREEITEM hInsertAfter, CQoTreeNode* pNode)
{
    const CString text = ItemText(pNode);
    TVINSERTSTRUCT tvis;
    memset(&tvis, 0, sizeof(tvis));
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    tvis.item.pszText = const_cast<char*>(static_cast<const char*>(text));
    tvis.item.iImage = pNode->GetTreeNodeImageId();
    tvis.item.iSelectedImage = pNode->GetTreeNodeImageId();
    tvis.item.lParam = reinterpret_cast<LPARAM>(pNode);
    tvis.item.cChildren = pNode->NumChildren();
    HTREEITEM hItem = InsertItem(&tvis);
    pNode->SetTreeItem(hItem);
    if (hItem == NULL)
        return NULL;
    for (int i = 0; i < pNode->NumChildren(); ++i)
        InsertTree(hItem, TVI_LAST, pNode->GetChild(i));
    return hItem;
}

// With NULL it starts at the root item. A node counts as collapsible only when all its descendants
// are, so each ancestor of a node that cannot collapse is expanded as well.
void CQoTreeCtrl::Refresh(HTREEITEM hItem)
{
    if (GetSafeHwnd() == NULL)
        return;
    if (hItem == NULL)
        hItem = GetRootItem();
    CQoTreeNode* pNode = NodeOf(hItem);
    if (pNode == NULL)
        return;
    if (!pNode->GetCanCollapse())
        Expand(hItem, TVE_EXPAND);
    for (HTREEITEM h = GetChildItem(hItem); h != NULL; h = GetNextSiblingItem(h))
        Refresh(h);
}

void CQoTreeCtrl::NodeModified(CQoTreeNode* pNode)
{
    if (pNode == NULL || GetSafeHwnd() == NULL)
        return;
    HTREEITEM hItem = pNode->GetTreeItem();
    if (hItem == NULL || NodeOf(hItem) != pNode)
        return;

    // The items now shown under hItem, in display order. Comparing their count with the node's
    // child count decides whether one item is removed or the missing items are inserted.
    std::vector<HTREEITEM> shown;
    for (HTREEITEM h = GetChildItem(hItem); h != NULL; h = GetNextSiblingItem(h))
        shown.push_back(h);
    const size_t nChildren = static_cast<size_t>(pNode->NumChildren());

    if (shown.size() > nChildren) {
        // One child has gone: the first shown item that is not its child's item.
        HTREEITEM hGone = shown.back();
        // Example: shown items A, B, C against children A, C gives a mismatch at index 1, so B's
        // item goes. If the first nChildren items all match, the last shown item is the one
        // removed.
        for (size_t i = 0; i < nChildren; ++i) {
            if (shown[i] != pNode->GetChild(static_cast<int>(i))->GetTreeItem()) {
                hGone = shown[i];
                break;
            }
        }
        // Its nodes may be freed already: no notification of the deletion may reach them.
        DetachItems(hGone);
        DeleteItem(hGone);
    } else if (shown.size() < nChildren) {
        // Each child without an item is inserted after the item of the closest earlier child that
        // has one, or first, so children A, X, B with X new put X right after A's item.
        HTREEITEM hAfter = TVI_FIRST;
        for (size_t i = 0; i < nChildren; ++i) {
            CQoTreeNode* pChild = pNode->GetChild(static_cast<int>(i));
            if (pChild->GetTreeItem() == NULL)
                InsertTree(hItem, hAfter, pChild);
            hAfter = pChild->GetTreeItem() != NULL ? pChild->GetTreeItem() : hAfter;
        }
    }

    // The item's text, image and child count are rewritten on every call, even when the child
    // count did not change, so that a changed text or image appears.
    const CString text = ItemText(pNode);
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    item.pszText = const_cast<char*>(static_cast<const char*>(text));
    item.iImage = pNode->GetTreeNodeImageId();
    item.iSelectedImage = pNode->GetTreeNodeImageId();
    item.cChildren = pNode->NumChildren();
    SetItem(&item);
    // Expands any new or changed children that cannot collapse.
    Refresh(hItem);
}

void CQoTreeCtrl::SelectRoot()
{
    if (GetSafeHwnd() != NULL)
        SelectItem(GetRootItem());
}

// Only a node that still owns its item is selected.
void CQoTreeCtrl::SelectNode(CQoTreeNode* pNode)
{
    if (pNode != NULL && NodeOf(pNode->GetTreeItem()) == pNode)
        SelectItem(pNode->GetTreeItem());
}

// Walks items, not nodes, so items without a node are expanded too; each item's children are
// expanded before the item itself.
void CQoTreeCtrl::ExpandAll(HTREEITEM hItem)
{
    if (GetSafeHwnd() == NULL)
        return;
    if (hItem == NULL)
        hItem = GetRootItem();
    if (hItem == NULL)
        return;
    for (HTREEITEM h = GetChildItem(hItem); h != NULL; h = GetNextSiblingItem(h))
        ExpandAll(h);
    Expand(hItem, TVE_EXPAND);
}

// Walks the node's children, visiting only those that have an item. A node that cannot collapse is
// kept open and scrolled into view instead.
void CQoTreeCtrl::CollapseAll(HTREEITEM hItem)
{
    if (GetSafeHwnd() == NULL)
        return;
    if (hItem == NULL)
        hItem = GetRootItem();
    CQoTreeNode* pNode = NodeOf(hItem);
    if (pNode == NULL)
        return;
    for (int i = 0; i < pNode->NumChildren(); ++i) {
        HTREEITEM hChild = pNode->GetChild(i)->GetTreeItem();
        if (hChild != NULL)
            CollapseAll(hChild);
    }
    if (pNode->GetCanCollapse())
        Expand(hItem, TVE_COLLAPSE);
    else
        EnsureVisible(hItem);
}

// A nonzero result stops the change. An item without a node is refused with -1. For an item
// already expanded the change is a collapse, refused when the node or any descendant cannot
// collapse; otherwise the node hears ItemExpanding before it opens.
void CQoTreeCtrl::OnItemexpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    HTREEITEM hItem = reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemNew.hItem;
    CQoTreeNode* pNode = NodeOf(hItem);
    if (pNode == NULL) {
        *pResult = -1;
        return;
    }
    if (GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) {
        *pResult = pNode->GetCanCollapse() ? FALSE : TRUE;
        return;
    }
    pNode->ItemExpanding();
    *pResult = 0;
}

void CQoTreeCtrl::OnItemexpanded(NMHDR* pNMHDR, LRESULT* pResult)
{
    // Some tree views (Wine's) collapse by the user's hand although TVN_ITEMEXPANDING
    // refused it: a node that cannot collapse is opened again at once.
    NMTREEVIEW* pTV = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    CQoTreeNode* pNode = NodeOf(pTV->itemNew.hItem);
    if (pNode != NULL && (pTV->action & TVE_COLLAPSE) != 0 && !pNode->GetCanCollapse() &&
        (GetItemState(pTV->itemNew.hItem, TVIS_EXPANDED) & TVIS_EXPANDED) == 0)
        Expand(pTV->itemNew.hItem, TVE_EXPAND);
    *pResult = 0;
}

// NM_RCLICK carries no position, so the point of the press is kept for OnRclick.
void CQoTreeCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    m_ptRButton = point;
    CTreeCtrl::OnRButtonDown(nFlags, point);
}

// Selects the item under the last right-button press, so the selection follows the right-clicked
// item before anything else handles NM_RCLICK.
void CQoTreeCtrl::OnRclick(NMHDR*, LRESULT* pResult)
{
    HTREEITEM hItem = HitTest(m_ptRButton);
    if (hItem != NULL)
        SelectItem(hItem);
    *pResult = 0;
}

// The node that still holds the selection can veto the change: a true answer from
// OnSelectionChanging returns 1, which keeps the old selection.
void CQoTreeCtrl::OnSelchanging(NMHDR*, LRESULT* pResult)
{
    CQoTreeNode* pNode = NodeOf(GetSelectedItem());
    *pResult = pNode != NULL && pNode->OnSelectionChanging() ? 1 : 0;
}

// After the catch, NodeOf returns NULL for this item, so none of the notifications handled here
// reach a node for it again.
void CQoTreeCtrl::OnSelchanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    HTREEITEM hItem = reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemNew.hItem;
    try {
        CQoTreeNode* pNode = NodeOf(hItem);
        if (pNode != NULL)
            pNode->OnSelectionChanged();
        if (hItem != NULL)
            EnsureVisible(hItem);
    } catch (...) {
        // A node that fails here no longer answers for its item.
        if (hItem != NULL && GetSafeHwnd() != NULL)
            SetItemData(hItem, 0);
    }
    *pResult = 0;
}
