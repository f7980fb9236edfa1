// The MFC collection templates: CArray (a growable array), CList (a doubly
// linked list iterated by POSITION) and CMap (a hash table iterated by
// POSITION), plus the type-safe pointer wrappers CTypedPtrArray/List/Map.
//
// Elements are constructed and destroyed properly, so class types such as
// CString are fine. An index outside the array is a caller error and fails
// an ASSERT. References to elements are invalidated when the array grows.
#include "afx.h"

#ifndef QO_AFXTEMPL_H
#define QO_AFXTEMPL_H

#include <new>
#include <utility>

// ---------------------------------------------------------------------------
// Helpers that the templates call for their elements; specialise them for
// key types of your own.
// ---------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  // Used by CList::Find and by CMap's lookup and removal. The element type needs an operator==
  // that accepts the second argument's type on its right.
  return *pElement1 == *pElement2;
}

// Every key type without a specialisation below goes through this template. The key must convert
// to UINT_PTR. CMap keeps the result in each entry and takes it modulo the bucket count.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
  // Integers and pointers: mix the bits so that neighbouring keys spread out.
  ULONGLONG n = (ULONGLONG)(UINT_PTR)key;
  // Folding the high bits down first lets them take part in the multiply.
  n ^= n >> 17;
  n *= 0x9E3779B97F4A7C15ULL;
  // The high half of the 64-bit product depends on every bit of n, so it is what is kept. Keys 1
  // and 2, which differ only in their low bits, therefore do not fall into neighbouring buckets.
  return (UINT)(n >> 32);
}

template <>
inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key) {
  // Bytes are read as BYTE, so characters above 127 (Windows-1252 letters) do not sign-extend. A
  // NULL key runs no loop step and hashes like an empty string.
  UINT nHash = 2166136261u; // FNV-1a
  if (key != NULL)
    for (; *key; ++key) nHash = (nHash ^ (BYTE)*key) * 16777619u;
  return nHash;
}
// CMap calls HashKey<ARG_KEY> with the type spelled out, so each form a string key may take needs
// its own specialisation. Each one forwards to the byte hash, so equal text hashes equally.
template <>
inline UINT AFXAPI HashKey<LPSTR>(LPSTR key) {
  return HashKey<LPCSTR>(key);
}
// Relies on CString converting to LPCSTR. The hash covers only the characters before the first
// NUL.
template <>
inline UINT AFXAPI HashKey<const CString&>(const CString& key) {
  return HashKey<LPCSTR>(key);
}
template <>
inline UINT AFXAPI HashKey<CString>(CString key) {
  return HashKey<LPCSTR>(key);
}
template <>
inline UINT AFXAPI HashKey<CString&>(CString& key) {
  return HashKey<LPCSTR>(key);
}

// ---------------------------------------------------------------------------
// CArray
// ---------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
  // m_nGrowBy -1, like any value of 0 or less, makes SetSize pick the step itself, an eighth of
  // the size between 4 and 1024.
  CArray() : m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(-1) {}
  // Destroys every element and frees the block through SetSize(0).
  virtual ~CArray() { RemoveAll(); }

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  // -1 for an empty array.
  INT_PTR GetUpperBound() const { return m_nSize - 1; }

  // New size; new elements are value-initialised (0 for numbers), removed ones
  // destroyed. nGrowBy: elements to add on each reallocation (-1 keeps the
  // current setting; the default grows by an eighth, between 4 and 1024).
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
  // Shrinks the block to exactly m_nSize slots. For an empty array this frees it, because
  // Reallocate(0) leaves m_pData NULL.
  void FreeExtra();
  // Releases the storage as well, so the next Add allocates again, exactly sized.
  void RemoveAll() { SetSize(0, -1); }

  const TYPE& GetAt(INT_PTR nIndex) const {
    ASSERT(nIndex >= 0 && nIndex < m_nSize);
    return m_pData[nIndex];
  }
  TYPE& GetAt(INT_PTR nIndex) {
    ASSERT(nIndex >= 0 && nIndex < m_nSize);
    return m_pData[nIndex];
  }
  // Assigns to an existing element. Unlike SetAtGrow it never grows the array.
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) {
    ASSERT(nIndex >= 0 && nIndex < m_nSize);
    m_pData[nIndex] = newElement;
  }
  const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }
  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }

  // The pointer stays valid only until the next reallocation (growth past m_nMaxSize, FreeExtra or
  // a size of 0).
  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }

  // Sets the element, growing the array when nIndex is beyond its end.
  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
  // Returns the old size, which becomes the new element's index: Add on an array of 3 gives 3.
  INT_PTR Add(ARG_TYPE newElement) {
    INT_PTR nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
  }
  INT_PTR Append(const CArray& src); // index of the first appended element
  void Copy(const CArray& src);

  // Inserts nCount copies at nIndex (which may be beyond the end: the array grows).
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
  void InsertAt(INT_PTR nStartIndex, CArray* pNewArray);
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);

protected:
  // A raw block of m_nMaxSize slots, of which only the first m_nSize hold constructed objects. It
  // is NULL exactly when m_nMaxSize is 0, and 0 <= m_nSize <= m_nMaxSize holds throughout.
  TYPE* m_pData;
  INT_PTR m_nSize;
  INT_PTR m_nMaxSize;
  INT_PTR m_nGrowBy;

private:
  void Reallocate(INT_PTR nNewMax);
  // Raw, unconstructed memory. Elements are built in it by placement new, and it is released with
  // ::operator delete, not delete[].
  static TYPE* Allocate(INT_PTR n) { return static_cast<TYPE*>(::operator new(sizeof(TYPE) * (size_t)n)); }
};

// Moves the elements into a new block of nNewMax slots. move_if_noexcept copies when a move could
// throw, so a failure leaves the old block as it was.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax) {
  ASSERT(nNewMax >= m_nSize);
  TYPE* pNewData = nNewMax > 0 ? Allocate(nNewMax) : NULL;
  INT_PTR i = 0;
  try {
    // If a constructor throws, the catch block destroys only the i objects already built in the
    // new block, frees it and rethrows.
    for (; i < m_nSize; ++i) ::new ((void*)(pNewData + i)) TYPE(std::move_if_noexcept(m_pData[i]));
  } catch (...) {
    while (i-- > 0) pNewData[i].~TYPE();
    ::operator delete(pNewData);
    throw;
  }
  // The old elements are destroyed only after all of them exist in the new block.
  for (i = 0; i < m_nSize; ++i) m_pData[i].~TYPE();
  ::operator delete(m_pData);
  m_pData = pNewData;
  m_nMaxSize = nNewMax;
}

// Growth example with the default step: adding to an empty array allocates exactly 1 slot. The
// next Add computes 1/8 = 0, raises it to 4 and makes the block 5 slots. An array of 40 grows to
// 45.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy) {
  ASSERT(nNewSize >= 0);
  // In release builds a negative size is treated as 0 and empties the array.
  if (nNewSize < 0) nNewSize = 0;
  // A given nGrowBy is stored and used for this call and all later ones.
  if (nGrowBy >= 0) m_nGrowBy = nGrowBy;

  // A size of 0 frees the block instead of keeping its capacity.
  if (nNewSize == 0) {
    for (INT_PTR i = 0; i < m_nSize; ++i) m_pData[i].~TYPE();
    ::operator delete(m_pData);
    m_pData = NULL;
    m_nSize = m_nMaxSize = 0;
    return;
  }
  if (nNewSize > m_nMaxSize) {
    INT_PTR nGrow = m_nGrowBy;
    if (nGrow <= 0) {
      nGrow = m_nSize / 8;
      nGrow = nGrow < 4 ? 4 : (nGrow > 1024 ? 1024 : nGrow);
    }
    INT_PTR nNewMax = m_nMaxSize + nGrow;
    // A jump past one step, such as SetSize(100) on a block of 5, allocates the requested size
    // directly.
    if (nNewMax < nNewSize) nNewMax = nNewSize;
    if (m_pData == NULL) nNewMax = nNewSize; // the first allocation is exact, as in MFC
    Reallocate(nNewMax);
  }
  // New slots are value-initialised with TYPE(), so numbers and pointers become 0.
  while (m_nSize < nNewSize) {
    ::new ((void*)(m_pData + m_nSize)) TYPE();
    ++m_nSize;
  }
  // Shrinking destroys elements from the end but keeps the capacity.
  while (m_nSize > nNewSize) {
    --m_nSize;
    m_pData[m_nSize].~TYPE();
  }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra() {
  // Only reallocates when there are spare slots.
  if (m_nSize != m_nMaxSize) Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
  ASSERT(nIndex >= 0);
  // In release builds a negative index does nothing.
  if (nIndex < 0) return;
  if (nIndex >= m_nSize) {
    // The argument may refer into this array: copy it before the array moves.
    TYPE copy(newElement);
    // Slots between the old end and nIndex are value-initialised. SetAtGrow(5, x) on a size-2
    // array gives elements 2 to 4 as TYPE(), element 5 as x, and size 6.
    SetSize(nIndex + 1, -1);
    m_pData[nIndex] = std::move(copy);
  } else {
    // No reallocation happens here, so the argument can be assigned directly.
    m_pData[nIndex] = newElement;
  }
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
  INT_PTR nOldSize = m_nSize;
  if (&src == this) {
    // Appending to itself: copy first so that growing does not invalidate the source.
    CArray copy;
    copy.Copy(src);
    return Append(copy);
  }
  // The new slots are value-initialised by SetSize and then copy-assigned from src. The result is
  // the first new index: appending 2 elements to an array of 3 returns 3.
  SetSize(m_nSize + src.m_nSize);
  for (INT_PTR i = 0; i < src.m_nSize; ++i) m_pData[nOldSize + i] = src.m_pData[i];
  return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
  // Copying onto itself is a no-op.
  if (&src == this) return;
  // Grows or shrinks to src's size, so the kept elements are overwritten by assignment and the
  // surplus is destroyed.
  SetSize(src.m_nSize);
  for (INT_PTR i = 0; i < src.m_nSize; ++i) m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount) {
  ASSERT(nIndex >= 0 && nCount > 0);
  // In release builds a negative index or a count of 0 or less does nothing.
  if (nIndex < 0 || nCount <= 0) return;
  TYPE copy(newElement); // may refer into this array
  // Beyond the end: the array grows to nIndex + nCount, and any gap is value-initialised.
  // InsertAt(4, x, 2) on a size-2 array gives size 6 with x at 4 and 5.
  if (nIndex >= m_nSize) {
    SetSize(nIndex + nCount, -1);
  } else {
    INT_PTR nOldSize = m_nSize;
    SetSize(m_nSize + nCount, -1);
    for (INT_PTR i = nOldSize - 1; i >= nIndex; --i) m_pData[i + nCount] = std::move(m_pData[i]);
  }
  for (INT_PTR i = 0; i < nCount; ++i) m_pData[nIndex + i] = copy;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, CArray* pNewArray) {
  ASSERT(pNewArray != NULL && nStartIndex >= 0);
  // An empty source inserts nothing.
  if (pNewArray == NULL || nStartIndex < 0 || pNewArray->GetSize() == 0) return;
  CArray copy;
  copy.Copy(*pNewArray); // the source may be this array
  INT_PTR nCount = copy.GetSize();
  // Opens the gap by inserting the first element nCount times, then overwrites positions 1 to
  // nCount-1 with the rest.
  InsertAt(nStartIndex, copy.GetAt(0), nCount);
  for (INT_PTR i = 1; i < nCount; ++i) m_pData[nStartIndex + i] = copy.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount) {
  // nCount 0 removes nothing. A range running past the end fails the ASSERT and, in release
  // builds, does nothing.
  ASSERT(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= m_nSize);
  if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize) return;
  // Moves the tail down by nCount. [a b c d e] with RemoveAt(1, 2) gives [a d e] before the last
  // two slots are destroyed. The capacity stays the same.
  for (INT_PTR i = nIndex; i + nCount < m_nSize; ++i) m_pData[i] = std::move(m_pData[i + nCount]);
  for (INT_PTR i = 0; i < nCount; ++i) {
    --m_nSize;
    m_pData[m_nSize].~TYPE();
  }
}

// ---------------------------------------------------------------------------
// CList
// ---------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
protected:
  // Each element lives in its own heap node. A POSITION is simply that node's address, so
  // positions of other nodes stay valid when one is removed.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
    explicit CNode(ARG_TYPE value) : pNext(NULL), pPrev(NULL), data(value) {}
  };

public:
  explicit CList(INT_PTR nBlockSize = 10) : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0) { (void)nBlockSize; }
  virtual ~CList() { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // An empty list fails the ASSERT: check IsEmpty first.
  TYPE& GetHead() {
    ASSERT(m_pNodeHead != NULL);
    return m_pNodeHead->data;
  }
  const TYPE& GetHead() const {
    ASSERT(m_pNodeHead != NULL);
    return m_pNodeHead->data;
  }
  TYPE& GetTail() {
    ASSERT(m_pNodeTail != NULL);
    return m_pNodeTail->data;
  }
  const TYPE& GetTail() const {
    ASSERT(m_pNodeTail != NULL);
    return m_pNodeTail->data;
  }

  // Both move the value out of the node before deleting it and return it by value.
  TYPE RemoveHead();
  TYPE RemoveTail();

  // On an empty list the head position is NULL, which InsertBefore (and InsertAfter for the tail)
  // also accepts.
  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(GetHeadPosition(), newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(GetTailPosition(), newElement); }
  // Keeps the source's order in front: [1 2] with AddHead of [a b] adds b and then a, giving [a b
  // 1 2]. A list cannot be added to itself.
  void AddHead(CList* pNewList);
  void AddTail(CList* pNewList);
  void RemoveAll();

  POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
  POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
  // The element at rPosition; rPosition moves to the next (previous) one, NULL at the end.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* p = Node(rPosition);
    // The usual walk is pos = GetHeadPosition(); while (pos != NULL) use GetNext(pos). The
    // position has already advanced when the element is returned, so removing that element is
    // allowed.
    rPosition = (POSITION)p->pNext;
    return p->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* p = Node(rPosition);
    rPosition = (POSITION)p->pNext;
    return p->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* p = Node(rPosition);
    rPosition = (POSITION)p->pPrev;
    return p->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* p = Node(rPosition);
    rPosition = (POSITION)p->pPrev;
    return p->data;
  }

  // Apart from the ASSERT against NULL, nothing checks that the position belongs to this list.
  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
  // Invalidates only the given position.
  void RemoveAt(POSITION position);

  // NULL position: at the head (InsertBefore) or the tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

  // First element equal to searchValue after startAfter (NULL: from the head).
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const;
  // Position of the zero-based nIndex-th element; NULL when out of range.
  POSITION FindIndex(INT_PTR nIndex) const;

protected:
  static CNode* Node(POSITION pos) {
    ASSERT(pos != NULL);
    return (CNode*)pos;
  }

  // Head and tail are NULL together exactly when m_nCount is 0.
  CNode* m_pNodeHead;
  CNode* m_pNodeTail;
  INT_PTR m_nCount;
};

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead() {
  ASSERT(m_pNodeHead != NULL);
  // Taken out before RemoveAt deletes the node.
  TYPE value(std::move(m_pNodeHead->data));
  RemoveAt((POSITION)m_pNodeHead);
  return value;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail() {
  ASSERT(m_pNodeTail != NULL);
  TYPE value(std::move(m_pNodeTail->data));
  RemoveAt((POSITION)m_pNodeTail);
  return value;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList) {
  ASSERT(pNewList != NULL && pNewList != this);
  if (pNewList == NULL || pNewList == this) return;
  POSITION pos = pNewList->GetTailPosition();
  while (pos != NULL) AddHead(pNewList->GetPrev(pos));
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList) {
  ASSERT(pNewList != NULL && pNewList != this);
  if (pNewList == NULL || pNewList == this) return;
  POSITION pos = pNewList->GetHeadPosition();
  while (pos != NULL) AddTail(pNewList->GetNext(pos));
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll() {
  CNode* p = m_pNodeHead;
  while (p != NULL) {
    CNode* pNext = p->pNext;
    delete p;
    p = pNext;
  }
  m_pNodeHead = m_pNodeTail = NULL;
  m_nCount = 0;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position) {
  CNode* p = Node(position);
  // A node with no predecessor is the head, and one with no successor is the tail; either end
  // pointer moves when it is unlinked.
  if (p->pPrev)
    p->pPrev->pNext = p->pNext;
  else
    m_pNodeHead = p->pNext;
  if (p->pNext)
    p->pNext->pPrev = p->pPrev;
  else
    m_pNodeTail = p->pPrev;
  delete p;
  --m_nCount;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement) {
  // A NULL position means the head. On an empty list the new node becomes both head and tail.
  CNode* pNew = new CNode(newElement);
  CNode* pOld = (CNode*)position;
  if (pOld == NULL) pOld = m_pNodeHead;
  if (pOld == NULL) {
    m_pNodeHead = m_pNodeTail = pNew;
  } else {
    pNew->pNext = pOld;
    pNew->pPrev = pOld->pPrev;
    if (pOld->pPrev)
      pOld->pPrev->pNext = pNew;
    else
      m_pNodeHead = pNew;
    pOld->pPrev = pNew;
  }
  ++m_nCount;
  return (POSITION)pNew;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement) {
  // A NULL position means the tail, so AddTail appends.
  CNode* pNew = new CNode(newElement);
  CNode* pOld = (CNode*)position;
  if (pOld == NULL) pOld = m_pNodeTail;
  if (pOld == NULL) {
    m_pNodeHead = m_pNodeTail = pNew;
  } else {
    pNew->pPrev = pOld;
    pNew->pNext = pOld->pNext;
    if (pOld->pNext)
      pOld->pNext->pPrev = pNew;
    else
      m_pNodeTail = pNew;
    pOld->pNext = pNew;
  }
  ++m_nCount;
  return (POSITION)pNew;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const {
  // startAfter itself is skipped. Passing the previous result finds the next match, and NULL is
  // returned when none is left.
  CNode* p = startAfter == NULL ? m_pNodeHead : ((CNode*)startAfter)->pNext;
  for (; p != NULL; p = p->pNext) {
    const TYPE& value = searchValue;
    if (CompareElements<TYPE, TYPE>(&p->data, &value)) return (POSITION)p;
  }
  return NULL;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const {
  // Walks from the head, so the cost grows with nIndex. An index out of range gives NULL.
  if (nIndex < 0 || nIndex >= m_nCount) return NULL;
  CNode* p = m_pNodeHead;
  while (nIndex-- > 0) p = p->pNext;
  return (POSITION)p;
}

// ---------------------------------------------------------------------------
// CMap
// ---------------------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
protected:
  // One entry in a bucket's singly linked chain. The full hash is stored so that lookups compare
  // it before calling CompareElements, and Grow can rehash without HashKey.
  struct CAssoc {
    CAssoc* pNext;
    UINT nHashValue;
    KEY key;
    VALUE value;
    CAssoc(ARG_KEY k, UINT nHash) : pNext(NULL), nHashValue(nHash), key(k), value() {}
  };

public:
  // No buckets exist until the first insertion, which allocates 17 (or the size set by
  // InitHashTable).
  explicit CMap(INT_PTR nBlockSize = 10) : m_pHashTable(NULL), m_nHashTableSize(17), m_nCount(0) { (void)nBlockSize; }
  virtual ~CMap() { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // Copies the value out and never inserts. rValue is left untouched when the key is missing.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    CAssoc* p = GetAssocAt(key);
    if (p == NULL) return FALSE;
    rValue = p->value;
    return TRUE;
  }
  // The value for the key, inserted (value-initialised) when the key is new.
  VALUE& operator[](ARG_KEY key);
  // Inserts the key, or overwrites its value if it is already there.
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key);
  void RemoveAll();

  // BEFORE_START_POSITION marks "not started"; GetNextAssoc resolves it to the first entry.
  POSITION GetStartPosition() const { return m_nCount == 0 ? NULL : BEFORE_START_POSITION; }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

  UINT GetHashTableSize() const { return m_nHashTableSize; }
  // Sets the number of buckets; allowed while the map is empty.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

protected:
  CAssoc* GetAssocAt(ARG_KEY key) const;
  void Grow();

  CAssoc** m_pHashTable;
  UINT m_nHashTableSize;
  INT_PTR m_nCount;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow) {
  ASSERT(m_nCount == 0 && hashSize > 0);
  // In release builds this is ignored on a non-empty map. bAllocNow FALSE only records the size,
  // and operator[] then allocates on the first insertion.
  if (m_nCount != 0 || hashSize == 0) return;
  delete[] m_pHashTable;
  m_pHashTable = NULL;
  m_nHashTableSize = hashSize;
  if (bAllocNow) {
    m_pHashTable = new CAssoc*[hashSize];
    for (UINT i = 0; i < hashSize; ++i) m_pHashTable[i] = NULL;
  }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(
    ARG_KEY key) const {
  if (m_pHashTable == NULL) return NULL;
  // Lookups on a map whose table has not been allocated end at the check above without hashing.
  UINT nHash = HashKey<ARG_KEY>(key);
  for (CAssoc* p = m_pHashTable[nHash % m_nHashTableSize]; p != NULL; p = p->pNext)
    if (p->nHashValue == nHash && CompareElements(&p->key, &key)) return p;
  return NULL;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Grow() {
  // Keep chains short: double the buckets once there are twice as many entries.
  UINT nNewSize = m_nHashTableSize * 2 + 1;
  // 17 buckets become 35, then 71.
  CAssoc** pNew = new CAssoc*[nNewSize];
  for (UINT i = 0; i < nNewSize; ++i) pNew[i] = NULL;
  for (UINT i = 0; i < m_nHashTableSize; ++i) {
    CAssoc* p = m_pHashTable[i];
    while (p != NULL) {
      CAssoc* pNext = p->pNext;
      // Entries are relinked, not copied, using their stored hash, so no key or value is
      // constructed. Each chain's order is reversed.
      p->pNext = pNew[p->nHashValue % nNewSize];
      pNew[p->nHashValue % nNewSize] = p;
      p = pNext;
    }
  }
  delete[] m_pHashTable;
  m_pHashTable = pNew;
  m_nHashTableSize = nNewSize;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key) {
  CAssoc* p = GetAssocAt(key);
  if (p != NULL) return p->value;
  // The first insertion allocates the table. With 17 buckets, the 35th new key (m_nCount 34 >= 34)
  // triggers Grow before it is linked in.
  if (m_pHashTable == NULL)
    InitHashTable(m_nHashTableSize);
  else if ((UINT_PTR)m_nCount >= (UINT_PTR)m_nHashTableSize * 2)
    Grow();
  UINT nHash = HashKey<ARG_KEY>(key);
  p = new CAssoc(key, nHash);
  // New entries are pushed at the front of their bucket's chain.
  p->pNext = m_pHashTable[nHash % m_nHashTableSize];
  m_pHashTable[nHash % m_nHashTableSize] = p;
  ++m_nCount;
  return p->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key) {
  if (m_pHashTable == NULL) return FALSE;
  UINT nHash = HashKey<ARG_KEY>(key);
  // ppPrev points at whichever link refers to p, so removing the first entry of a chain and
  // removing one further in are handled alike.
  CAssoc** ppPrev = &m_pHashTable[nHash % m_nHashTableSize];
  for (CAssoc* p = *ppPrev; p != NULL; p = p->pNext) {
    if (p->nHashValue == nHash && CompareElements(&p->key, &key)) {
      *ppPrev = p->pNext;
      delete p;
      --m_nCount;
      return TRUE;
    }
    ppPrev = &p->pNext;
  }
  return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() {
  // The table is freed as well, but m_nHashTableSize is kept. The next insertion reallocates with
  // the current, possibly grown, size.
  if (m_pHashTable != NULL) {
    for (UINT i = 0; i < m_nHashTableSize; ++i) {
      CAssoc* p = m_pHashTable[i];
      while (p != NULL) {
        CAssoc* pNext = p->pNext;
        delete p;
        p = pNext;
      }
    }
    delete[] m_pHashTable;
    m_pHashTable = NULL;
  }
  m_nCount = 0;
}

// Returns the entry at rNextPosition and advances to the next one in its chain, or else to the
// first entry of a later bucket; the position is NULL after the last. The order follows the
// buckets, not insertion. An insertion that triggers Grow changes the bucket order mid-walk.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
  ASSERT(m_pHashTable != NULL && rNextPosition != NULL);
  CAssoc* p = (CAssoc*)rNextPosition;
  if (p == (CAssoc*)BEFORE_START_POSITION) {
    p = NULL;
    for (UINT i = 0; i < m_nHashTableSize && p == NULL; ++i) p = m_pHashTable[i];
    ASSERT(p != NULL);
  }
  CAssoc* pNext = p->pNext;
  // p's bucket is recomputed from its stored hash. With entries only in buckets 3 and 9, the first
  // call returns the one in 3 and points at 9, and the second returns that one and sets NULL.
  for (UINT i = p->nHashValue % m_nHashTableSize + 1; pNext == NULL && i < m_nHashTableSize; ++i)
    pNext = m_pHashTable[i];
  rNextPosition = (POSITION)pNext;
  rKey = p->key;
  rValue = p->value;
}

// ---------------------------------------------------------------------------
// Type-safe wrappers of the pointer collections of afxcoll.h
// ---------------------------------------------------------------------------

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
  // The casts are C-style, so nothing checks at run time that an element really has type TYPE.
  TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
  // Reinterprets the base class's element reference as a reference to TYPE, so assigning through
  // it changes the stored element.
  TYPE& ElementAt(INT_PTR nIndex) { return (TYPE&)BASE_CLASS::ElementAt(nIndex); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
    BASE_CLASS::InsertAt(nIndex, newElement, nCount);
  }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
  TYPE* GetData() { return (TYPE*)BASE_CLASS::GetData(); }
  const TYPE* GetData() const { return (const TYPE*)BASE_CLASS::GetData(); }
  TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
  // Passes nBlockSize on to the base list's constructor.
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
  TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
  TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
  TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
  TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
  // The position advances exactly as in the base class; only the returned element is cast.
  TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
  TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
  TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
  POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
  POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
};

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
  BOOL Lookup(KEY key, VALUE& rValue) const {
    // value starts as NULL and is cast and stored in rValue whether or not the key was found.
    typename BASE_CLASS::BaseValue value = NULL;
    BOOL bFound = BASE_CLASS::Lookup(key, value);
    rValue = (VALUE)value;
    return bFound;
  }
  VALUE& operator[](KEY key) { return (VALUE&)BASE_CLASS::operator[](key); }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
  BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    typename BASE_CLASS::BaseKey key;
    // The key and value come out in the base class's types and are then cast to KEY and VALUE.
    typename BASE_CLASS::BaseValue value = NULL;
    BASE_CLASS::GetNextAssoc(rPosition, key, value);
    rKey = (KEY)key;
    rValue = (VALUE)value;
  }
};

#endif // QO_AFXTEMPL_H
