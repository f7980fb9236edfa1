// CArray with class elements and arguments taken from the array itself, the
// list with POSITION editing, and the string map.
#include <afx.h>
#include <afxtempl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Appends a bar after each element, so {"a","b"} gives "a|b|" and an empty array gives "".
std::string Join(const CArray<CString, CString&>& a)
{
    std::string s;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        s += std::string((LPCSTR)a[i]) + "|";
    return s;
}

// Counts live instances.
struct Counted {
    // Every constructor, the copy constructor included, adds one and the destructor subtracts one,
    // so the count equals the live instances; assignment leaves it alone.
    static int alive;
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST(CArrayTest, InsertBeyondTheEndRemoveSetAtGrowAndArgumentsFromTheArray)
{
    CArray<CString, CString&> a;
    CString s1("eins"), s3("drei"), x("x");
    a.Add(s1);
    // On a one-element array, indices 1 and 2 become empty strings and x fills indices 3 and 4.
    a.InsertAt(3, x, 2); // beyond the end: the gap is filled with empty strings
    EXPECT_EQ("eins|||x|x|", Join(a));
    // Removes the two empty strings at indices 1 and 2.
    a.RemoveAt(1, 2);
    EXPECT_EQ("eins|x|x|", Join(a));
    // Size 3 grows to 5: index 3 is filled with an empty string and index 4 gets drei.
    a.SetAtGrow(4, s3);
    EXPECT_EQ("eins|x|x||drei|", Join(a));

    // Arguments that refer to the array itself.
    CString first("a");
    a.RemoveAll();
    a.Add(first);
    // a[0] refers into the array's own storage, so each Add must read it before any reallocation.
    // That gives 101 elements, and Append(a) doubles them to 202.
    for (int i = 0; i < 100; ++i)
        a.Add(a[0]); // growing must not invalidate the argument
    a.Append(a);
    EXPECT_EQ(202, a.GetSize());
    EXPECT_EQ("a", std::string((LPCSTR)a[201]));

    CArray<CString, CString&> b;
    b.Add(first);
    b.Add(first);
    // Inserting b into itself at index 1 copies its two elements, which gives 4.
    b.InsertAt(1, &b);
    EXPECT_EQ(4, b.GetSize());
}

TEST(CArrayTest, SizeConstructsAndDestroysEveryElement)
{
    {
        CArray<Counted, const Counted&> a;
        // SetSize(10) constructs ten elements, shrinking to 3 destroys seven, and the end of the
        // scope destroys the last three.
        a.SetSize(10);
        EXPECT_EQ(10, Counted::alive);
        a.SetSize(3);
        EXPECT_EQ(3, Counted::alive);
    }
    EXPECT_EQ(0, Counted::alive);

    CArray<int, int> n;
    n.SetSize(5);
    n[4] = 9;
    n.SetSize(2);
    n.SetSize(5);
    EXPECT_EQ(0, n[4]); // regrown elements start at zero again
}

TEST(CListTest, PositionsFindInsertRemove)
{
    CStringList l;
    l.AddTail("b");
    l.AddTail("c");
    l.AddHead("a");
    POSITION pb = l.Find("b");
    ASSERT_NE(nullptr, pb);
    // a, b, c becomes a, a2, b, b2, c, and removing b leaves a, a2, b2, c; the walk from the tail
    // prints that order reversed.
    l.InsertBefore(pb, "a2");
    l.InsertAfter(pb, "b2");
    l.RemoveAt(pb);
    std::string all;
    for (POSITION pos = l.GetTailPosition(); pos != NULL;)
        all += (LPCSTR)l.GetPrev(pos) + CString(",");
    EXPECT_EQ("c,b2,a2,a,", all);
}

TEST(CMapTest, StringToPtrLookupRemoveIterate)
{
    CMapStringToPtr m;
    int values[20];
    for (int i = 0; i < 20; ++i) {
        CString key;
        key.Format("Schl\xFCssel%d", i);
        m.SetAt(key, &values[i]);
    }
    void* p = NULL;
    // Keys compare case-sensitively, so the lowercase key misses.
    EXPECT_FALSE(m.Lookup("schl\xFCssel15", p)); // keys are case-sensitive
    // Assigning through an existing key replaces its value; the count stays 20.
    m["Schl\xFCssel15"] = &values[0];
    EXPECT_EQ(20, m.GetCount());
    ASSERT_TRUE(m.Lookup("Schl\xFCssel15", p));
    EXPECT_EQ(&values[0], p);
    EXPECT_TRUE(m.RemoveKey("Schl\xFCssel7"));
    // A key already removed cannot be removed again.
    EXPECT_FALSE(m.RemoveKey("Schl\xFCssel7"));

    std::set<std::string> seen;
    CString key;
    // The iteration order is unspecified, so the keys are gathered in a set: 19 remain after the
    // removal.
    for (POSITION pos = m.GetStartPosition(); pos != NULL;) {
        m.GetNextAssoc(pos, key, p);
        seen.insert((LPCSTR)key);
    }
    EXPECT_EQ(19u, seen.size());
    EXPECT_EQ(0u, seen.count("Schl\xFCssel7"));
}

} // namespace
