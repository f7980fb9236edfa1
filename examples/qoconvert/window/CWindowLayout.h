// CWindowLayout - lets a dialog laid out for its smallest size grow: each
// control is told once how it follows the extra width and height (moves with
// a share of it, grows by a share of it), and every new size places them
// from where they stood at the smallest size, so that no rounding adds up.
//
//     layout.Capture(this);                      // the smallest layout, as it stands
//     layout.Follow(list, 0, 0, 0.5, 1);         // grows by half the extra width
//     layout.Follow(button, 1, 1, 0, 0);         // stays at the bottom right
//     ...
//     layout.Apply(cx, cy);                      // in OnSize
//     layout.Restore();                          // back to the smallest, before laying out anew
//
// A control it was not told of stays where it is.
#pragma once

#include <afxwin.h>

#include <vector>

class CWindowLayout
{
public:
    // The window's client size now is its smallest; the rules are forgotten.
    void Capture(CWnd* window);
    bool IsCaptured() const { return m_window != nullptr; }
    // `control` (a child or grandchild of the window) moves by moveX, moveY
    // of the extra width and height and grows by growX, growY of them.
    void Follow(HWND control, double moveX, double moveY, double growX, double growY);
    // Places every control for a client area of cx by cy.
    void Apply(int cx, int cy);
    // Every control back where it stood when captured; the rules are
    // forgotten until the next capture, so that sizes set while the window
    // is laid out anew move nothing.
    void Restore();
    // The window's smallest outer size.
    CSize SmallestWindow() const { return m_smallestWindow; }

private:
    struct Rule {
        HWND control;
        CRect rect; // at the smallest size, in its parent's client area
        double moveX, moveY, growX, growY;
    };
    CWnd* m_window = nullptr;
    CSize m_smallest;
    CSize m_smallestWindow;
    std::vector<Rule> m_rules;
};
