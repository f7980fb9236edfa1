/*
 * Holds a tree of nodes, each with a text, an image, a collapse flag, a parent link, its child
 * list and the handle of the tree-view item showing it. Only the root stores the control; every
 * node reaches it through GetRootNode. The setters that change what is shown call
 * TellCtrlModified, which has the control rebuild that node's item and children. Selection events
 * climb from the node towards the root through SelectionChanging and SelectionChanged, where a
 * derived node can answer them, and Delete frees a node together with all its descendants.
 */
#include "CQoTreeNode.h"

#include "CQoTreeCtrl.h"

CQoTreeNode::CQoTreeNode(const char* lpszText, int nImageId, bool bCanCollapse)
    : m_pTreeCtrl(NULL), m_pParent(NULL), m_hTreeItem(NULL), m_strText(lpszText != NULL ? lpszText : ""),
      m_nImageId(nImageId), m_bCanCollapse(bCanCollapse)
{}

CQoTreeNode::~CQoTreeNode() {}

// Passes the selected node up the parent chain; the root does nothing with it here, so an ancestor
// that overrides this sees the event for any descendant.
void CQoTreeNode::SelectionChanged(CQoTreeNode* pNode)
{
    if (m_pParent != NULL)
        m_pParent->SelectionChanged(pNode);
}

// Asks the ancestors whether to veto the change; the answer is false when none of them overrides
// it.
bool CQoTreeNode::SelectionChanging(CQoTreeNode* pNode)
{
    return m_pParent != NULL ? m_pParent->SelectionChanging(pNode) : false;
}

void CQoTreeNode::OnSelectionChanged() { SelectionChanged(this); }
bool CQoTreeNode::OnSelectionChanging() { return SelectionChanging(this); }
void CQoTreeNode::ItemExpanding() {}
bool CQoTreeNode::OnTreeNotification(int) { return false; }

// An unchanged value returns early, so the control is not told.
void CQoTreeNode::SetTreeNodeText(const CString& strText)
{
    if (m_strText == strText)
        return;
    m_strText = strText;
    TellCtrlModified();
}

void CQoTreeNode::SetTreeNodeImageId(int nImageId)
{
    if (m_nImageId == nImageId)
        return;
    m_nImageId = nImageId;
    TellCtrlModified();
}

// A node collapses only if its own flag allows it and every descendant's does, checked
// recursively; one leaf that cannot collapse keeps all its ancestors open.
bool CQoTreeNode::GetCanCollapse() const
{
    if (!m_bCanCollapse)
        return false;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        if (!m_children[i]->GetCanCollapse())
            return false;
    return true;
}

void CQoTreeNode::SetCanCollapse(bool bCanCollapse)
{
    if (m_bCanCollapse == bCanCollapse)
        return;
    m_bCanCollapse = bCanCollapse;
    TellCtrlModified();
}

CQoTreeNode* CQoTreeNode::GetRootNode()
{
    CQoTreeNode* pNode = this;
    while (pNode->m_pParent != NULL)
        pNode = pNode->m_pParent;
    return pNode;
}

CQoTreeCtrl* CQoTreeNode::GetTreeCtrl() { return GetRootNode()->m_pTreeCtrl; }
void CQoTreeNode::SetTreeCtrl(CQoTreeCtrl* pCtrl) { GetRootNode()->m_pTreeCtrl = pCtrl; }

CQoTreeNode* CQoTreeNode::GetChild(int nIndex) const
{
    return nIndex >= 0 && nIndex < NumChildren() ? m_children[nIndex] : NULL;
}

int CQoTreeNode::FindChild(CQoTreeNode* pNode) const
{
    if (pNode == NULL)
        return -1;
    for (int i = 0; i < NumChildren(); ++i)
        if (m_children[i] == pNode)
            return i;
    return -1;
}

bool CQoTreeNode::IsFirstChild(CQoTreeNode* pNode) const { return NumChildren() > 0 && m_children[0] == pNode; }

bool CQoTreeNode::IsLastChild(CQoTreeNode* pNode) const
{
    return NumChildren() > 0 && m_children[NumChildren() - 1] == pNode;
}

// Refuses NULL, a child already listed, and this node or any of its ancestors. The subtree's
// handles are cleared so that NodeModified finds it without items and inserts it.
void CQoTreeNode::AddChild(CQoTreeNode* pNode)
{
    if (pNode == NULL || FindChild(pNode) >= 0)
        return;
    // A node listed twice would be freed twice; an ancestor below itself never ends.
    for (CQoTreeNode* p = this; p != NULL; p = p->m_pParent)
        if (p == pNode)
            return;
    pNode->ClearTreeItems();
    pNode->m_pParent = this;
    m_children.Add(pNode);
    TellCtrlModified();
}

// An index equal to the child count appends. Unlike AddChild, it neither sets the parent nor
// clears item handles.
void CQoTreeNode::InsertChild(int nIndex, CQoTreeNode* pNode)
{
    // A node listed twice would be freed twice.
    if (pNode == NULL || nIndex < 0 || nIndex > NumChildren() || FindChild(pNode) >= 0)
        return;
    m_children.InsertAt(nIndex, pNode);
    TellCtrlModified();
}

// The handles are cleared before the control is told, so NodeModified finds one shown item too
// many and deletes the first one that no longer matches.
void CQoTreeNode::RemoveChild(CQoTreeNode* pNode, bool bDelete)
{
    const int nIndex = FindChild(pNode);
    if (nIndex < 0)
        return;
    m_children.RemoveAt(nIndex);
    pNode->ClearTreeItems();
    if (bDelete)
        pNode->Delete();
    TellCtrlModified();
}

// The move is a removal and a reinsertion, each reported to the control, so the node's item is
// deleted and made again; a child at index 2 ends at index 1.
void CQoTreeNode::ShiftUp(CQoTreeNode* pNode, bool bSelect)
{
    const int nIndex = FindChild(pNode);
    if (nIndex <= 0)
        return;
    RemoveChild(pNode, false);
    InsertChild(nIndex - 1, pNode);
    CQoTreeCtrl* pCtrl = GetTreeCtrl();
    if (bSelect && pCtrl != NULL)
        pCtrl->SelectNode(pNode);
}

// The last child, at index NumChildren() - 1, cannot move down.
void CQoTreeNode::ShiftDown(CQoTreeNode* pNode, bool bSelect)
{
    const int nIndex = FindChild(pNode);
    if (nIndex < 0 || nIndex >= NumChildren() - 1)
        return;
    RemoveChild(pNode, false);
    InsertChild(nIndex + 1, pNode);
    CQoTreeCtrl* pCtrl = GetTreeCtrl();
    if (bSelect && pCtrl != NULL)
        pCtrl->SelectNode(pNode);
}

// Removes from the end, so the indices of the remaining children stay valid, then adds the given
// nodes in order. A node listed twice is added once, and an old child missing from the list is not
// deleted.
void CQoTreeNode::ReorderChildren(CQoArray<CQoTreeNode*, CQoTreeNode*>& nodes)
{
    while (NumChildren() > 0)
        RemoveChild(m_children[NumChildren() - 1], false);
    for (int i = 0; i < nodes.GetSize(); ++i)
        AddChild(nodes[i]);
}

// Children are deleted first, recursively; because the node ends with delete this, it must have
// been made with new.
void CQoTreeNode::Delete()
{
    for (int i = 0; i < NumChildren(); ++i)
        m_children[i]->Delete();
    m_children.RemoveAll();
    delete this;
}

void CQoTreeNode::TellCtrlModified()
{
    CQoTreeCtrl* pCtrl = GetTreeCtrl();
    if (pCtrl != NULL)
        pCtrl->NodeModified(this);
}

// Clears this node's handle and, recursively, all descendants' handles.
void CQoTreeNode::ClearTreeItems()
{
    m_hTreeItem = NULL;
    for (int i = 0; i < NumChildren(); ++i)
        m_children[i]->ClearTreeItems();
}

// Depth first, each node before its children; stops at the first node that answers true.
bool CQoTreeNode::NotifyDescendants(int nCode)
{
    if (OnTreeNotification(nCode))
        return true;
    for (int i = 0; i < NumChildren(); ++i)
        if (m_children[i]->NotifyDescendants(nCode))
            return true;
    return false;
}
