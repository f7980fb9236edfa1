// The greyable combo box on a real owner-drawn window.
#include <gtest/gtest.h>

#include <vector>

#include "CQoComboBox.h"
#include "MfcTestHost.h"

// Builds a fixed owner-drawn drop-down list that keeps its strings, gives it a 12-point font, and
// adds two items whose second argument is TRUE for item 0 and FALSE for item 1. The "greyed item"
// case below expects item 1 to be drawn in COLOR_GRAYTEXT.
TEST(QoComboBox, ItemsCarryTheirFlagAndGreyedOnesArePaintedGrey)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(qotest::CreateHostFrame(pFrame, "Liste", 320, 240));
    CQoComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(10, 10, 210, 200), pFrame, 100));
    CFont font;
    font.CreatePointFont(120, "Arial");
    combo.SetFont(&font);
    ASSERT_EQ(0, combo.AddString("Nachname", TRUE));
    ASSERT_EQ(1, combo.AddString("Vorname", FALSE));

    combo.Init(); // the items as high as the font needs (Wine adds 2 when reading back the field's height)
    CClientDC dc(&combo);
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // The expected height comes from the same font selected into a DC of the combo box itself, so
    // it tracks whatever size that font really has on the system.
    EXPECT_EQ(tm.tmHeight + 2, combo.GetItemHeight(0));

    // The selection field without the button, in the colours of each state.
    qotest::BringToFront(pFrame->m_hWnd);
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT), grey = ::GetSysColor(COLOR_GRAYTEXT);
    struct Case {
        const char* what;
        int item;
        bool focus, enabled;
        COLORREF ink, background, absent;
    } cases[] = {
        {"enabled item", 0, false, true, text, ::GetSysColor(COLOR_WINDOW), grey},
        {"greyed item", 1, false, true, grey, ::GetSysColor(COLOR_WINDOW), text},
        {"selected while focused", 0, true, true, ::GetSysColor(COLOR_HIGHLIGHTTEXT), ::GetSysColor(COLOR_HIGHLIGHT),
         text},
        {"disabled combo box", 0, false, false, grey, ::GetSysColor(COLOR_BTNFACE), text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        combo.SetCurSel(c.item);
        combo.EnableWindow(c.enabled);
        // Focus decides whether the selection is drawn highlighted. Otherwise the frame takes the
        // focus, so a focused case does not carry its highlight into the next case.
        if (c.focus)
            qotest::Focus(combo.m_hWnd);
        else
            pFrame->SetFocus();
        const qotest::Image img = qotest::Screen(combo.m_hWnd);
        // The field leaves a 3-pixel margin on each side and leaves out the button, whose width is
        // taken as SM_CXVSCROLL. For a 200-pixel-wide capture with a 17-pixel button, x runs from
        // 3 to 180.
        const CRect field(3, 3, img.width - ::GetSystemMetrics(SM_CXVSCROLL) - 3, img.height - 3);
        EXPECT_GT(qotest::CountPixels(img, field, c.ink), 10);
        EXPECT_GT(qotest::CountPixels(img, field, c.background), 100);
        // `absent` must not occur at all. A greyed item drawn in the normal text colour fails
        // here, and so does any other state drawn grey.
        EXPECT_EQ(0, qotest::CountPixels(img, field, c.absent));
    }
    qotest::DestroyHostFrame(pFrame);
}
