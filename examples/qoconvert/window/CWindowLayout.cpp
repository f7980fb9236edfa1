/*
 * Keeps each control's rectangle from the window's smallest client size and, on every resize,
 * places it from that rectangle plus its shares of the extra width and height. Capture must come
 * first: until it does, Follow and Apply do nothing. Restore puts every control back and stops
 * layout until the next Capture.
 */
#include "CWindowLayout.h"

void CWindowLayout::Capture(CWnd* window)
{
    m_window = window;
    m_rules.clear();
    CRect client, outer;
    window->GetClientRect(&client);
    window->GetWindowRect(&outer);
    m_smallest = CSize(client.Width(), client.Height());
    m_smallestWindow = CSize(outer.Width(), outer.Height());
}

void CWindowLayout::Follow(HWND control, double moveX, double moveY, double growX, double growY)
{
    if (m_window == nullptr || !::IsWindow(control))
        return;
    CRect rect;
    ::GetWindowRect(control, &rect);
    HWND parent = ::GetParent(control);
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    // A control followed twice keeps one rule, with the latest shares and the rectangle it has
    // now.
    for (Rule& rule : m_rules)
        if (rule.control == control) {
            rule = Rule{control, rect, moveX, moveY, growX, growY};
            return;
        }
    m_rules.push_back(Rule{control, rect, moveX, moveY, growX, growY});
}

void CWindowLayout::Apply(int cx, int cy)
{
    if (m_window == nullptr)
        return;
    // Smaller than the smallest layout the controls would overlap: they
    // stay as they are there, and the window clips them.
    const int dx = cx > m_smallest.cx ? cx - m_smallest.cx : 0;
    const int dy = cy > m_smallest.cy ? cy - m_smallest.cy : 0;
    for (const Rule& rule : m_rules) {
        // A page built anew since the capture has other controls.
        if (!::IsWindow(rule.control))
            continue;
        // Offsets always start from the captured rectangle; with moveX 0.5 and dx 101 the control
        // moves 50 pixels, the cast dropping the fraction.
        const int x = rule.rect.left + static_cast<int>(rule.moveX * dx);
        const int y = rule.rect.top + static_cast<int>(rule.moveY * dy);
        const int width = rule.rect.Width() + static_cast<int>(rule.growX * dx);
        const int height = rule.rect.Height() + static_cast<int>(rule.growY * dy);
        ::SetWindowPos(rule.control, NULL, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_window->Invalidate();
}

void CWindowLayout::Restore()
{
    Apply(m_smallest.cx, m_smallest.cy);
    m_rules.clear();
    m_window = nullptr;
}
